#include "runtime/messages.h"

#include <map>

namespace skein {

namespace {
const std::map<std::string, std::string, std::less<>>& Table() {
  static const std::map<std::string, std::string, std::less<>> t = {
      {"MVAddingNmanySkeinItems", "adding {} skein items"},
      {"MVBaseIndexIsFaulty", "the base index is faulty: rebuild the base pairs"},
      {"MVCharacterEntities", "character entities"},
      {"MVClear", "Clear"},
      {"MVClearCaption", "Clear"},
      {"MVClearingNmanySkeinItems", "clearing {} skein items"},
      {"MVClosingATool", "closing {}"},
      {"MVClusters", "skeins"},
      {"MVComputed", "computed"},
      {"MVCollectingVariantsOfX", "collecting the variants of {}"},
      {"MVComputingSkeinTypes", "computing skein word types"},
      {"MVComputingX", "computing {}"},
      {"MVConvertedTo", "converted to {}"},
      {"MVCutInNTexts", "cut in {} texts"},
      {"MVDocumentHeader", "document header: {}"},
      {"MVDone", "done"},
      {"MVError", "Error"},
      {"MVExcludingXPercentFreq", "excluding words above {}% frequency"},
      {"MVExpandingSkeinItemsToLevelD", "expanding skein items to level {}"},
      {"MVFailedToReadX", "failed to read {}"},
      {"MVFinalSort", "final sort"},
      {"MVHTML", "HTML text"},
      {"MVHalting", "Halting"},
      {"MVIgnoreTags", "ignoring tags: {} (span {})"},
      {"MVInUnicode", "in Unicode"},
      {"MVIndexIsDamagedX", "the corpus index {} is damaged: make it again with `skein index`"},
      {"MVLanguageUsed", "language: {}"},
      {"MVListIsLoaded", "list is loaded"},
      {"MVListIsntLoaded", "list is not loaded"},
      {"MVLemmaListUsed", "lemma list {} ({} lemmas)"},
      {"MVLoadCaption", "Load"},
      {"MVLoadingX", "loading {}"},
      {"MVMatchListUsed", "match list {} ({} entries)"},
      {"MVMixedTextFormats", "mixed text formats"},
      {"MVMorvaneList", "{} list"},
      {"MVNEntries", "{} entries"},
      {"MVNLemmasFound", "{} lemmas found ({})"},
      {"MVNMatchesFound", "{} matches found ({})"},
      {"MVNRelationsFound", "{} relations found ({})"},
      {"MVNStopListWordsFound", "{} stop-list words found ({})"},
      {"MVNmanyEntriesToConcordance", "{} entries to concordance"},
      {"MVNmanyOutOfNmanyRemainAfterFiltering", "{} out of {} remain after filtering"},
      {"MVNoLimits", "no limits"},
      {"MVNoneOfNSourceTextsFound", "none of the {} source texts was found"},
      {"MVOnlyNmanyOfNSourceTextsFound",
       "only {} of the {} source texts were found. Abandon the concordance? (No goes on with "
       "the texts found)"},
      {"MVPanicStopAt", "panic stop at"},
      {"MVReadingIndex", "reading index"},
      {"MVReadingMainWords", "reading the main words"},
      {"MVReadingSkeinsOfX", "reading the skeins of {}"},
      {"MVOnlyWordsInList", "only words in list"},
      {"MVIgnoreWordsInList", "ignore words in list"},
      {"MVRelationListUsed", "relation word list {} ({} words; {})"},
      {"MVRelationships", "relationships"},
      {"MVRestore", "Restore"},
      {"MVSavedOK", "{} saved"},
      {"MVSavingNSkeinClusters", "saving {} skein clusters"},
      {"MVSelectingBetween", "selecting between markers"},
      {"MVSelectingWithin", "selecting within texts"},
      {"MVSet", "Set"},
      {"MVSetAllToMinimum", "set all to minimum"},
      {"MVSettingUpColoursAndMenu", "setting up colours and menu"},
      {"MVSkeinListChecking", "checking the skeins"},
      {"MVSkeinListReadingRecords", "reading the skein records"},
      {"MVSkeinListSortKeys", "sort keys of the skeins"},
      {"MVSkeinListSorting", "sorting the skein list"},
      {"MVSkeinsSaved", "skeins saved"},
      {"MVSort", "sorting"},
      {"MVSpanSetting", "span: {}"},
      {"MVStopAt", "boundaries: {}"},
      {"MVStopListUsed", "stop list {} ({} words)"},
      {"MVStopAtEndOfText", "stop at end of text"},
      {"MVStopAtHeadingBrea", "stop at heading break"},
      {"MVStopAtParagraphBr", "stop at paragraph break"},
      {"MVStopAtPunctuation", "stop at punctuation"},
      {"MVStopAtSectionBrea", "stop at section break"},
      {"MVStopAtSentenceBre", "stop at sentence break"},
      {"MVStoppingASAP", "stopping as soon as possible"},
      {"MVStoppingAtEOF", "stopping at end of file"},
      {"MVTags", "tags"},
      {"MVTagsToExcludeHandled", "{} tags to exclude handled"},
      {"MVTagsToKeepHandled", "{} tags to keep handled"},
      {"MVTagsToTranslateHandled", "{} tags to translate handled"},
      {"MVTextAllFilesFilter", "Text files (*.txt)|*.txt|All files (*)|*"},
      {"MVToSeeSkeinDetailsDoubleClick", "double-click words, then press Skein"},
      {"MVToSeeSkeinDetailsGetWordsIntoListbox",
       "to see skein details, get words into the list box and press the Skein button"},
      {"MVTypeIn", "Type-in"},
      {"MVUTF8", "UTF-8 text"},
      {"MVUnicode", "Unicode"},
      {"MVUnicodeText", "Unicode text"},
      {"MVUserDateVersion", "{} {} (version {})"},
      {"MVLaterNote", "{} {}"},
      {"MVViewFileNow", "view {} now?"},
      {"MVWithHTMSteeringFile", "as a web page (UTF-8) that browsers and spreadsheets open"},
      {"MVXFiles", "{} files "},
      {"MVXORYNotFoundOrFaulty", "{} or {} not found or faulty"},
      {"MVXToolMainControllerSettings", "{} settings"},
      {"MVXcontinued", "{} (continued)"},
      {"MVZippedText", "zipped text"},
      {"MVFailedToFind", "failed to find {}"},
      {"MVIsntACurrentMvaneFile", "{} is not a current suite file"},
      {"MVIsntMvaneFile", "{} is not a suite file"},
      {"MVWrongToolForFile", "{} belongs to {}"},
      {"MVNoStopList", "no stop list is loaded"},
      {"MVInvalidNumber", "invalid number: {}"},
      {"MVProvideAFilenameOrCancel", "provide a file name or cancel"},
      {"MVOverwriteWithBackup", "{} exists. Overwrite it, keeping the old file as {}?"},
      {"MVCannotBackUp", "cannot keep {} as {}: {}"},
  };
  return t;
}
}  // namespace

const std::string& Msg(std::string_view id) {
  static thread_local std::string unknown;
  auto it = Table().find(id);
  if (it != Table().end()) return it->second;
  unknown = std::string(id);
  return unknown;
}

bool HasMsg(std::string_view id) {
  return Table().count(id) > 0;
}

}  // namespace skein
