// The Profile page beside Details and Notes: filled with the core's profile
// when exactly one variant is selected, emptied for none, two rows or the
// main word's row; painted without error.
#include <QImage>
#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <memory>

#include "app/main_window/details_view.h"
#include "app/main_window/profile_page.h"
#include "app/main_window/selected_words_list.h"
#include "app/models/details_model.h"
#include "app/models/main_words_model.h"
#include "app/skein_application.h"
#include "gui_fixture.h"
#include "output/variant_profile.h"
#include "skein/cluster_details.h"
#include "skein/details_tree.h"
#include "skein/skein_holder.h"

using namespace skein;
using namespace skein::app;
using skein::test::TGuiTempDir;

class ProfilePageTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<TGuiTempDir> dir_;
  std::unique_ptr<test::TSampleIndex> sample_;
  test::TMessageLog messages_;
  std::unique_ptr<TSkeinApplication> app_;

  TFormSkein& W() { return *app_->Main(); }
  TDetailsModel& Details() { return *W().Trees().DetailsModel(); }
  TDetailsView& DetailsView() { return *W().Trees().DetailsView(); }
  TProfilePage& Page() { return *W().Trees().ProfilePage(); }

  void Select(const std::vector<int32_t>& rows) {
    DetailsView().selectionModel()->clearSelection();
    for (int32_t r : rows)
      DetailsView().selectionModel()->select(
          Details().IndexOfRow(r), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QCoreApplication::processEvents();
  }

 private slots:
  void initTestCase() { test::StartWindowSuite(dir_, sample_, messages_); }
  void cleanupTestCase() {
    app_.reset();
    SetMessageRecorder({});
  }

  void pageFollowsTheSelectedVariant() {
    app_ = std::make_unique<TSkeinApplication>(QStringList{Q(sample_->Fresh("profile", true))});
    app_->Show();
    QSignalSpy finished(&W().Flow(), &TBuildFlow::finished);
    QVERIFY(test::WaitForFlow(W(), finished));
    auto* pages = W().findChild<QTabWidget*>("ElPageControl1");
    QVERIFY(pages);
    QCOMPARE(pages->tabText(pages->indexOf(&Page())), QString("Profile"));
    QVERIFY(!Page().Profile());

    // The main word with the most skeins, flat.
    TSkeinSession& s = *W().Session();
    s.SortMainWords(TMVSkeinSort::sk_frequency);
    W().Trees().MainWordsModel()->Refresh();
    W().Trees().ChooseMainWord(0);
    W().Trees().SkeinCommand();
    W().Jobs().WaitUntilIdle();
    QCoreApplication::processEvents();
    const TDetailsTree& tree = *W().Trees().DetailsTree();
    // The row with the most occurrences among the variants of three words
    // or more.
    int32_t row = -1, second = -1;
    for (int32_t r = 1; r < tree.Count(); ++r) {
      TStrAndClusterDetailsHolder& v = s.Details().Item(tree.Entry(r));
      if (v.data.data_list->Clusters().size() < 3) continue;
      if (row < 0 || tree.Occurrences(r) > tree.Occurrences(row)) {
        second = row;
        row = r;
      } else if (second < 0) {
        second = r;
      }
    }
    QVERIFY(row > 0 && second > 0);

    Select({row});
    QVERIFY(Page().Profile());
    TStrAndClusterDetailsHolder* v = &s.Details().Item(tree.Entry(row));
    const TVariantProfile want = ProfileOfVariants(s.Holder(), s.BuildRelations().span(), {v});
    const TVariantProfile& got = *Page().Profile();
    QCOMPARE(got.words, want.words);
    QCOMPARE(got.occurrences, want.occurrences);
    QCOMPARE(got.orders.size(), want.orders.size());
    QCOMPARE(got.extent, want.extent);
    QCOMPARE(got.dp, want.dp);
    QVERIFY(Page().Heading().startsWith(Q(v->data.cluster) + ": "));

    // Painted at a small and a large size.
    pages->setCurrentWidget(&Page());
    for (QSize size : {QSize(200, 150), QSize(900, 700)}) {
      Page().resize(size);
      const QImage shot = Page().widget()->grab().toImage();
      QVERIFY(!shot.isNull());
      QVERIFY(Page().widget()->minimumHeight() > 200);
    }

    Select({row, second});
    QVERIFY(!Page().Profile());
    Select({row});
    QVERIFY(Page().Profile());
    Select({TDetailsTree::kRoot});
    QVERIFY(!Page().Profile());
    QVERIFY(Page().Heading().startsWith("Select one variant"));
  }
};

QTEST_MAIN(ProfilePageTest)
#include "profile_page_test.moc"
