// The help context numbers of the program: the help window shows
// resources/help/<language code>/<number>.html. A window carries its number
// in the dynamic property "zynHelpContext" (an int); F1 opens the page of the
// focused widget or of the nearest window above it that carries one.
#pragma once

#include <array>

namespace zyn::help {

inline constexpr const char* kContextProperty = "zynHelpContext";

inline constexpr int kContents = 36;          // the guide's contents page ("&Help")
inline constexpr int kTechnicalSupport = 113; // "Obtaining Technical Support"

// Windows and dialogs.
inline constexpr int kNameDialog = 5;
inline constexpr int kOrbDialog = 8;
inline constexpr int kChartPrint = 9; // also the atlas' "&Close" button
inline constexpr int kAtlasClear = 11;
inline constexpr int kAtlasSave = 12;
inline constexpr int kAtlas = 13;
inline constexpr int kCompatibilityPage = 22;
inline constexpr int kDegreeDial = 46;
inline constexpr int kElementPage = 52;
inline constexpr int kPageLayout = 88;
inline constexpr int kGroupSearch = 221;
inline constexpr int kPersonSearch = 400;
inline constexpr int kPlaceSearch = 420; // states and places
inline constexpr int kMainWindow = 1501; // its menus, toolbar and docked bar
inline constexpr int kWheel = 1502;      // the view window's horoscope page
inline constexpr int kPlanetTable = 1503;
inline constexpr int kHouseCuspTable = 1504;
inline constexpr int kAspectGrid = 1505;
inline constexpr int kSymbolExplanation = 1506;
inline constexpr int kInterpretation = 1507;
inline constexpr int kPrinting = 1508;
inline constexpr int kNameList = 1509;
inline constexpr int kNowDialog = 1510;
inline constexpr int kCompositeCharts = 1511;
inline constexpr int kOptions = 1512;  // language and settings
inline constexpr int kExchange = 1513; // importing and exporting persons

// Every number the program asks for, including the atlas dialog's pages
// (state, place, zone and summer pages with their "&Clear", "&Save" and
// "&Close" buttons). Each has a page in every shipped language.
inline constexpr std::array kAllContexts = {
    kNameDialog, kOrbDialog, kChartPrint, kAtlasClear, kAtlasSave, kAtlas, kCompatibilityPage,
    kContents, kDegreeDial, kElementPage, kPageLayout, kTechnicalSupport, kGroupSearch,
    kPersonSearch, kPlaceSearch,
    // The atlas dialog's place, zone and summer pages: page, clear, save, close.
    500, 507, 508, 505, 480, 486, 487, 484, 440, 451, 452, 449, kMainWindow, kWheel, kPlanetTable,
    kHouseCuspTable, kAspectGrid, kSymbolExplanation, kInterpretation, kPrinting, kNameList,
    kNowDialog, kCompositeCharts, kOptions, kExchange};

} // namespace zyn::help
