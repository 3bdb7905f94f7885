// The command tags of the main menu. Every menu item carries its tag and
// every click goes to the main window's dispatcher with it. The numbers are
// the suite's shared menu tags; tags from 9000 on are this program's own
// additions (no suite tool has them).
#pragma once

namespace skein::app::tag {

constexpr int kSearchWord = 0;
constexpr int kSavePlainText = 2;
constexpr int kOpen = 3;
constexpr int kNew = 8;
constexpr int kDelete = 12;
constexpr int kCopy = 22;
constexpr int kSaveXmlText = 24;
constexpr int kClose = 26;
constexpr int kSaveExcel = 28;
constexpr int kListAllSkeins = 51;
constexpr int kColours = 60;
constexpr int kFont = 61;
constexpr int kLanguage = 62;
constexpr int kFolders = 63;
constexpr int kTags = 64;
constexpr int kLists = 65;
constexpr int kToolSettings = 66;
constexpr int kChooseTexts = 69;
constexpr int kCustomise = 71;
constexpr int kStatusBar = 80;
constexpr int kMainToolbar = 81;
constexpr int kExit = 91;
constexpr int kContextHelp = 103;
constexpr int kHelp = 144;
constexpr int kAbout = 145;
constexpr int kSkeins = 160;
constexpr int kLastFile = 161;

// This program's own commands.
constexpr int kMakeIndex = 9001;            // "Make an index from texts..."
constexpr int kRelationshipChoices = 9002;  // the relationship choices dialog
constexpr int kPreferences = 9003;          // the Preferences dialog
constexpr int kCompareWith = 9004;          // "Compare with...": keyness against another index
constexpr int kCompareTexts = 9005;         // "Compare texts...": some texts against the others

// The tags the skein tool shows (list type 30).
constexpr int kVisibleTags[] = {0,  2,  3,  8,  22, 24, 26, 28, 51,  60,  61,  62,  63,
                                64, 65, 66, 69, 71, 80, 81, 91, 103, 144, 145, 160, 161};

// Help topics.
constexpr int kHelpTool = 1000;
constexpr int kHelpSelected = 5190;
constexpr int kHelpWizard = 5200;
constexpr int kHelpDetails = 5210;
constexpr int kHelpRelationshipChoices = 2830;
constexpr int kHelpLemmaList = 2780;
constexpr int kHelpMatchList = 1330;  // also the relation list
constexpr int kHelpStopList = 1460;

}  // namespace skein::app::tag
