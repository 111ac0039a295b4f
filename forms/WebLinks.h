// The addresses behind the main window's web and mail items: the developer's
// page and mail, and the 27 items of "Адреса в Интернет", in menu order.
//
// Where an item names a well-known public site, its address is that site's;
// the developer's own addresses and items that name no known site use the
// reserved example domains.
#pragma once

#include <array>
#include <string_view>

namespace weblinks {

struct Link {
    std::string_view item; // the menu item's object name
    std::string_view address;
};

inline constexpr std::string_view DeveloperPage = "http://dunvarrow.example.com/";
inline constexpr std::string_view DeveloperMail = "mailto:dunvarrow@example.com";

inline constexpr std::array<Link, 27> Sites { {
    { "Microsoft1", "http://www.microsoft.com/rus/" },
    { "Yandex1", "http://www.yandex.ru/" },
    { "Rambler1", "http://www.rambler.ru/" },
    { "ElectronicArts1", "http://www.ea.com/" },
    { "Yahoo1", "http://www.yahoo.com/" },
    { "Google1", "http://www.google.com/" },
    { "Altavista1", "http://www.altavista.com/" },
    { "Fast1", "http://www.alltheweb.com/" },
    { "N8", "http://www.bankreferatov.ru/" },
    { "Delit1", "http://delit.example.net/" },
    { "Mp3Site1", "http://www.mp3.com/" },
    { "DownloadSite1", "http://www.download.com/" },
    { "BoomSite1", "http://www.boom.ru/" },
    { "NarodSite1", "http://narod.ru/" },
    { "mp3Search1", "http://mp3search.example.org/" },
    { "ru1", "http://www.gazeta.ru/" },
    { "NVidia1", "http://www.nvidia.com/" },
    { "N3dNews1", "http://www.3dnews.ru/" },
    { "InternetZone1", "http://internet-zone.example.net/" },
    { "N9", "http://www.consultant.ru/" },
    { "N10", "http://www.kodeks.ru/" },
    { "N11", "http://www.garant.ru/" },
    { "N12", "http://www.1c.ru/" },
    { "Borland1", "http://www.borland.com/" },
    { "MTV1", "http://www.mtv.ru/" },
    { "Corvanne1", "http://corvanne.example.com/" },
    { "GigabyteSite1", "http://www.gigabyte.com/" },
} };

} // namespace weblinks
