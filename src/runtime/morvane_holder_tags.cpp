// The holder's use of the tag handlers.
#include "runtime/morvane_holder.h"

namespace skein {

void TMorvaneholder::AddTagNotes(TMorvaneStringlist&) {}

void TMorvaneholder::ReCheckTags() { CheckWhetherLogging(); }

}  // namespace skein
