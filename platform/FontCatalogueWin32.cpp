#include "FontCatalogue.h"

namespace platform {

// Windows keeps its font list loaded for every program: nothing to load ahead.
FontCatalogueLoad::FontCatalogueLoad() = default;

} // namespace platform
