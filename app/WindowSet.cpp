/*
 * Builds the windows in the order the header declares the members, whatever the constructor's
 * initialiser list says.
 */
#include "WindowSet.h"

#include "forms/Unit1.h"
#include "forms/Unit2.h"
#include "forms/Unit3.h"
#include "forms/Unit4.h"
#include "forms/Unit5.h"

WindowSet::WindowSet(const platform::Services &services)
    : m_main(std::make_unique<TQuillmere>(services))
    , m_time(std::make_unique<TTime>(services))
    , m_information(std::make_unique<TInformation>(services))
    , m_about(std::make_unique<TAboutBox>(services))
    , m_form5(std::make_unique<TForm5>())
{
}

// Defined here because unique_ptr needs the complete form types to delete them.
WindowSet::~WindowSet()
{
    m_form5.reset();
    m_about.reset();
    m_information.reset();
    m_time.reset();
    m_main.reset();
}
