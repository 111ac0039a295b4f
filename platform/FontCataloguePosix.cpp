#include "FontCatalogue.h"

#include <fontconfig/fontconfig.h>

namespace platform {

// fontconfig loads its configuration once per process, when first asked;
// asking here is all the toolkit's own first use would do.
FontCatalogueLoad::FontCatalogueLoad()
    : m_thread([] { FcInit(); })
{
}

} // namespace platform
