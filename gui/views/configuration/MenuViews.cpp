/*
 * Defines three menu pages purely by the data passed to CMenuPage, with no behaviour of their own.
 * Each entry ties a control id and a text to the view it opens and to a tip. Custom and Wizards
 * name Configuration as their way back, while Configuration names none.
 */
#include "gui/views/configuration/MenuViews.h"

// The Wizards entry keeps its id and target but is marked hidden, the one entry here that is.
CConfigurationView::CConfigurationView(const ViewContext& context)
    : CMenuPage(context, {.title = L"CONFIGURATION"},
                {L"Configuration Options",
                 {{664, L"Custom", ViewId::Custom, L"{REDIRECT_MAINCUSTOM}"},
                  {663, L"Information", ViewId::Information, L"{REDIRECT_MAININFO}"},
                  {.id = 665,
                   .text = L"Wizards",
                   .target = ViewId::Wizards,
                   .tip = L"{REDIRECT_MAINWIZARD}",
                   .hidden = true}}})
{}

CCustomView::CCustomView(const ViewContext& context)
    : CMenuPage(context, {.title = L"CUSTOM", .back = ViewId::Configuration, .backTip = L"{REDIRECT_MAINCONFIG}"},
                {L"Configuration Options",
                 {{617, L"Positioner", ViewId::Positioner, L"{REDIRECT_POSITIONER}"},
                  {600, L"Tuning", ViewId::Tuning, L"{REDIRECT_TUNING}"},
                  {599, L"Units", ViewId::Units, L"{REDIRECT_UNITS}"}}})
{}

CWizardsView::CWizardsView(const ViewContext& context)
    : CMenuPage(context, {.title = L"WIZARDS", .back = ViewId::Configuration, .backTip = L"{REDIRECT_MAINCONFIG}"},
                {L"Configuration Options", {{771, L"Failure Mode", ViewId::FailureMode, L"{REDIRECT_LIMPHOME}"}}})
{}
