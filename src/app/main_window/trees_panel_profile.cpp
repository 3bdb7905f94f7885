// The Profile page of the trees panel: filled when exactly one variant is
// selected in the details tree, emptied otherwise and while a job works on
// the session.
#include <exception>

#include "app/job_runner.h"
#include "app/main_window/details_view.h"
#include "app/main_window/profile_page.h"
#include "app/main_window/status_bar.h"
#include "app/main_window/trees_panel.h"
#include "app/main_window/window_services.h"
#include "app/qt_text.h"
#include "output/concord_handover.h"
#include "output/variant_profile.h"
#include "skein/session.h"

namespace skein::app {

void TTreesPanel::ShowProfile() {
  // The count yields to the event loop, which may change the selection.
  if (profiling_ || !profile_page_) return;
  TSkeinSession* session = window_.Session();
  const TDetailsTree* tree = DetailsTree();
  const std::vector<int32_t> rows = DetailsSelection();
  TStrAndClusterDetailsHolder* variant = nullptr;
  if (session && tree && rows.size() == 1 && !TreesUpdating() && !window_.Jobs().Busy())
    variant = VariantOfRow(session->Holder(), *tree, rows.front());
  if (!variant) {
    profile_page_->Clear();
    return;
  }
  profiling_ = true;
  try {
    profile_page_->SetProfile(
        ProfileOfVariants(session->Holder(), session->BuildRelations().span(), {variant}));
  } catch (const std::exception& e) {
    profile_page_->Clear();
    window_.SetStatusText(status_panel::kStatusText, Q(e.what()));
  }
  profiling_ = false;
}

}  // namespace skein::app
