// The holder's use of the tag handlers the window owns.
#include "runtime/messages.h"
#include "runtime/morvane_holder.h"
#include "runtime/settings_store.h"
#include "runtime/tag_handler.h"

namespace skein {

void TMorvaneholder::AddTagNotes(TMorvaneStringlist& notes) {
  if (!TextTagHandler) return;
  if (GetTagsTranslateWanted())
    notes.Add("\t" + MsgFmt("MVTagsToTranslateHandled",
                            TextTagHandler->ArrayOfTranslationTagfileTags.size()));
  if (GetTagsWanted()) notes.Add("\t" + MsgFmt("MVTagsToKeepHandled", TextTagHandler->Count()));
  if (GetTagsExcludeWanted())
    notes.Add("\t" + MsgFmt("MVTagsToExcludeHandled", TextTagHandler->FExcludeTagList.Count()));
}

void TMorvaneholder::ReCheckTags() {
  CheckWhetherLogging();
  if (TextTagHandler && TextTranslateTagHandler)
    RefreshTagHandlers(*TextTagHandler, *TextTranslateTagHandler);
}

}  // namespace skein
