#include "InterfaceTextTable.h"

namespace texts {

// Letter for letter, including the texts' own spellings.
const std::array<TextRow, 72> InterfaceTextTable { {
    { Window::Form5, "Label1", Property::Caption,
        { "Выберете язык:", "Please select a language:", "Bitte waehlen Sie Sprache aus:" }, nullptr }, // 1
    { Window::Form5, "SP1", Property::Caption, { "Русский язык", "Russian language", "Russisch" }, nullptr }, // 2
    { Window::Form5, "SP2", Property::Caption, { "Английский язык", "English language", "English" }, nullptr }, // 3
    { Window::Form5, "SP3", Property::Caption, { "Немецкий язык", "German language", "Deutsch" }, nullptr }, // 4
    { Window::Quillmere, "Label1", Property::Caption,
        { "Выберете программу и нажмите один раз:", "Please select a programm and click on mouse:",
            "Bitte waehlen Sie ein Program aus und klicken Sie einmal an:" },
        "Выберите программу и нажмите один раз:" }, // 5
    { Window::Quillmere, nullptr, Property::Hint,
        { "Вас приветствует программа Quillmere 3.0!", "Hello! This is programm Quillmere 3.0",
            "Hallo! Das ist Programm Quillmere 3.0" },
        "Вас приветствует программа Quillmere 3.0" }, // 6
    { Window::Quillmere, "Label1", Property::Hint,
        { "Выберите программу", "Select a programm", "Waehlen Sie bitte ein Programm an" }, nullptr }, // 7
    { Window::Quillmere, "Label2", Property::Caption, { "ТЕКУЩАЯ ДАТА", "TODAY", "HEUTE" }, nullptr }, // 8
    { Window::Quillmere, "Label3", Property::Caption, { "ТЕКУЩЕЕ ВРЕМЯ", "TIME", "ZEIT" }, nullptr }, // 9
    { Window::Quillmere, "Label4", Property::Hint, { "Текущая дата", "Today", "Heute" }, nullptr }, // 10
    { Window::Quillmere, "Label5", Property::Hint, { "Текущее время", "Time", "Zeit" }, nullptr }, // 11
    { Window::Quillmere, "Label6", Property::Caption, { "Число запусков", "Startcount", "Startzahl" },
        "Количество запусков" }, // 12
    { Window::Quillmere, "Label8", Property::Caption,
        { "Последний запуск программы", "Last start of programm", "Letzte Start" }, nullptr }, // 13
    { Window::Quillmere, "MediaPlayer1", Property::Hint,
        { "Проигрыватель музыкальных CD", "Musical CD-player", "Musikal CD-spieler" }, nullptr }, // 14
    { Window::Quillmere, "StatusBar1", Property::Hint, { "Строка состояния", "Status bar", "Status Zeile" },
        nullptr }, // 15
    { Window::Quillmere, "Calculator", Property::Hint,
        { "Системный калькулятор Windows", "Windows system calculator", "Windows System Rechner" },
        "Системный калькулятор" }, // 16
    { Window::Quillmere, "Calculator", Property::Caption, { "Калькулятор", "Calculator", "Rechner" }, nullptr }, // 17
    { Window::Quillmere, "cmd", Property::Hint, { "Коммандная строка", "Command string", "Kommandozeile" },
        "Командная строка" }, // 18
    { Window::Quillmere, "cmd", Property::Caption, { "Коммандная строка", "Command string", "Kommandozeile" },
        "Командная строка" }, // 19
    { Window::Quillmere, "Explorer", Property::Hint, { "Проводник Windows", "Windows explorer", "Windows Explorer" },
        nullptr }, // 20
    { Window::Quillmere, "Explorer", Property::Caption, { "Проводник", "Explorer", "Explorer" }, nullptr }, // 21
    { Window::Quillmere, "Notepad", Property::Hint, { "Блокнот", "Notepad", "Notizblock" }, "Блокнотик" }, // 22
    { Window::Quillmere, "Notepad", Property::Caption, { "Блокнот", "Notepad", "Notizblock" }, nullptr }, // 23
    { Window::Quillmere, "SReestr", Property::Hint,
        { "Системный реестр Windows", "Windows system registry", "Windows System Registry" }, nullptr }, // 24
    { Window::Quillmere, "SReestr", Property::Caption, { "Реестр Windows", "Windows registry", "Windows Registry" },
        nullptr }, // 25
    { Window::Quillmere, "N1", Property::Caption, { "Главное меню", "Main menu", "Hauptmenu" }, nullptr }, // 26
    { Window::Quillmere, "N6", Property::Caption, { "Выбрать язык", "Select a language", "Auswaehl der Sprache" },
        "Переключение языка" }, // 27
    { Window::Quillmere, "N7", Property::Caption, { "Календарь", "Calendar", "Kalender" }, nullptr }, // 28
    { Window::Quillmere, "N13", Property::Caption, { "Изменить цвет", "Select a color", "Auswaehl der Farbe" },
        "Изменение цвета" }, // 29
    { Window::Quillmere, "N14", Property::Caption,
        { "Информация о системе и пользователе", "Information about system and user",
            "Information ueber Braucher und System" },
        nullptr }, // 30
    { Window::Quillmere, "N2", Property::Caption, { "О программе и её разработчике", "About...", "Ueber..." },
        nullptr }, // 31
    { Window::Quillmere, "N3", Property::Caption,
        { "Сайт разработчика", "Developer web-site", "Web-site des Entwicklers" }, nullptr }, // 32
    { Window::Quillmere, "Email1", Property::Caption,
        { "E-mail разработчика", "Developer e-mail", "E-mail des Entwicklers" }, nullptr }, // 33
    { Window::Quillmere, "Microsoft1", Property::Caption,
        { "Microsoft в России", "Microsoft in Russia", "Microsoft in Russland" }, nullptr }, // 34
    { Window::Quillmere, "N4", Property::Caption, { "Помощь", "Help", "Hilfe" }, nullptr }, // 35
    { Window::Quillmere, "N5", Property::Caption, { "Адреса в Интернет", "Internet", "Internet" }, nullptr }, // 36
    { Window::Quillmere, "N8", Property::Caption, { "Банк рефератов", "Bank of referats", "Bank des referats" },
        nullptr }, // 37
    { Window::Quillmere, "N9", Property::Caption, { "Консультант-плюс", "Consultant-plus", "Consultant-plus" },
        "Консультант-Плюс" }, // 38
    { Window::Quillmere, "N10", Property::Caption, { "Кодекс", "Kodeks", "Kodeks" }, nullptr }, // 39
    { Window::Quillmere, "N11", Property::Caption, { "Гарант", "Garant", "Garant" }, nullptr }, // 40
    { Window::Quillmere, "N15", Property::Caption, { "Выбрать язык", "Select a language", "Auswaehl der Sprache" },
        "Переключить язык" }, // 41
    { Window::Quillmere, "N16", Property::Caption, { "Изменить цвет", "Select a color", "Auswaehl der Farbe" },
        nullptr }, // 42
    { Window::Quillmere, "N17", Property::Caption,
        { "Сайт разработчика", "Developer web-site", "Web-site des Entwicklers" }, nullptr }, // 43
    { Window::Quillmere, "N18", Property::Caption,
        { "E-mail разработчика", "Developer e-mail", "E-mail des Entwicklers" }, "Мыло разработчика" }, // 44
    { Window::Quillmere, "N19", Property::Caption, { "Календарь", "Calendar", "Kalender" }, nullptr }, // 45
    { Window::Quillmere, "ru1", Property::Caption, { "Газета.ru", "Gazeta.ru", "Gazeta.ru" }, nullptr }, // 46
    { Window::Quillmere, "MTV1", Property::Caption, { "MTV в России", "MTV in Russia", "MTV in Russland" },
        nullptr }, // 47
    { Window::Information, "Label1", Property::Caption, { "Пользователь", "User", "Braucher" }, nullptr }, // 48
    { Window::Information, "Label2", Property::Caption, { "Размер диска C", "Disc C space", "Disk C Ausmass" },
        nullptr }, // 49
    { Window::Information, "Label3", Property::Caption, { "Свободно на диске C", "Disc C free", "Disc C frei" },
        nullptr }, // 50
    { Window::Information, "Label4", Property::Caption, { "Размер диска D", "Disc D space", "Disc D Ausmass" },
        nullptr }, // 51
    { Window::Information, "Label5", Property::Caption, { "Свободно на диске D", "Disc D free", "Disc D frei" },
        nullptr }, // 52
    { Window::Information, "Label6", Property::Caption, { "Размер диска E", "Disc E space", "Disc E Ausmass" },
        nullptr }, // 53
    { Window::Information, "Label7", Property::Caption, { "Свободно на диске E", "Disc E free", "Disc E frei" },
        nullptr }, // 54
    { Window::Information, "Label8", Property::Caption,
        { "Размер физической памяти", "Physical memory", "Physical Memory" }, nullptr }, // 55
    { Window::Information, "Label9", Property::Caption, { "Загрузка оперативной памяти", "MemoryLoad", "MemoryLoad" },
        nullptr }, // 56
    { Window::Information, "Label10", Property::Caption, { "Версия Windows", "Windows version", "Windows Version" },
        nullptr }, // 57
    { Window::Information, "Label11", Property::Caption, { "Build", "Build", "Build" }, nullptr }, // 58
    { Window::Information, "Label12", Property::Caption, { "ID продукта", "Product ID", "Product ID" }, nullptr }, // 59
    { Window::Information, "Label37", Property::Caption,
        { "Операционная система", "Operation system", "Operation System" }, nullptr }, // 60
    { Window::Information, "Label33", Property::Caption, { "CТекущий каталог", "Current path", "Current Path" },
        "Текущий каталог" }, // 61
    { Window::Information, "Label15", Property::Caption, { "Текущее время", "Time", "Zeit" }, nullptr }, // 62
    { Window::Information, "Label35", Property::Caption, { "Текущая дата", "Today", "Heute" }, nullptr }, // 63
    { Window::Information, "Label31", Property::Caption, { "Организация", "Organization", "Organization" },
        nullptr }, // 64
    { Window::AboutBox, "ProductName", Property::Caption, { "ПРОГРАММА", "PROGRAMM", "PROGRAMM" }, nullptr }, // 65
    { Window::AboutBox, "Version", Property::Caption, { "ВЕРСИЯ", "VERSION", "VERSION" }, nullptr }, // 66
    { Window::AboutBox, "Label1", Property::Caption, { "РАЗРАБОТЧИК", "DEVELOPER", "ENTWICKLER" }, nullptr }, // 67
    { Window::AboutBox, "Label5", Property::Caption, { "ОС", "OS", "OS" }, nullptr }, // 68
    { Window::AboutBox, "Label7", Property::Caption, { "ПОЛЬЗОВАТЕЛЬ", "USER", "BRAUCHER" }, nullptr }, // 69
    { Window::AboutBox, "Label4", Property::Caption, { "Данварроу", "Dunvarrow", "Dunvarrow" }, nullptr }, // 70
    { Window::AboutBox, "Label6", Property::Hint,
        { "Ваша операционная ситема", "Your operation system", "Ihre Operation System" },
        "Ваша операционная система" }, // 71
    { Window::AboutBox, "Label8", Property::Hint, { "Это, собственно, Вы", "Your name", "Sie heissen" },
        "Это , собственно, Вы" }, // 72
} };

} // namespace texts
