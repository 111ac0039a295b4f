// The program's five windows, made in their fixed order and destroyed in the
// reverse order; each sets its program-wide reference when it is made and
// clears it when it goes, so that tests can make and drop whole sets.
#pragma once

#include "forms/Services.h"

#include <memory>

class TQuillmere;
class TTime;
class TInformation;
class TAboutBox;
class TForm5;

class WindowSet {
public:
    explicit WindowSet(const platform::Services &services);
    ~WindowSet();
    WindowSet(const WindowSet &) = delete;
    WindowSet &operator=(const WindowSet &) = delete;

    TQuillmere &main() { return *m_main; }

private:
    std::unique_ptr<TQuillmere> m_main;
    std::unique_ptr<TTime> m_time;
    std::unique_ptr<TInformation> m_information;
    std::unique_ptr<TAboutBox> m_about;
    std::unique_ptr<TForm5> m_form5;
};
