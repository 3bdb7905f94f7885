// The relationship choices dialog and the word-list dialog driven as a user
// would: stored values shown (out-of-range ones too), every control changed
// and stored byte for byte, Cancel, the refusals of OK, "set all to
// minimum", the relation word list's Load, Clear and Edit, the lists of
// each kind shown in the message dialogue, and a pair build after the
// dialog matching `skein pairs` with the same options.
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QUrl>
#include <memory>

#include "app/dialogs/form_skein_wizard.h"
#include "app/dialogs/preferences_dialog.h"
#include "app/dialogs/relationship_dialog.h"
#include "app/dialogs/word_lists_page.h"
#include "app/main_window/status_bar.h"
#include "app/menu_tags.h"
#include "app/skein_application.h"
#include "app/stored_file.h"
#include "app/windows/message_dialogue.h"
#include "gui_fixture.h"
#include "runtime/loaded_lists.h"
#include "runtime/messages.h"
#include "runtime/progress.h"
#include "runtime/settings_store.h"
#include "runtime/signature.h"
#include "runtime/text.h"

using namespace skein;
using namespace skein::app;
using skein::test::TGuiTempDir;

namespace {

using R = TMutual_info_settings32;
using I = wordlist_index_settings_rec;

template <typename T>
T* Child(QObject* parent, const char* name) {
  T* w = parent->findChild<T*>(name);
  if (!w) qFatal("no child %s", name);
  return w;
}

QRadioButton* Item(QObject* dialog, const char* group, int i) {
  return Child<QRadioButton>(dialog, qPrintable(QString("%1Item%2").arg(group).arg(i)));
}

wordlist_index_settings_rec StoredIndexSettings() {
  wordlist_index_settings_rec rec;
  GetWordlistIndexSettings(rec);
  return rec;
}

}  // namespace

// Takes the file addresses the program hands to the desktop.
class UrlRecorder : public QObject {
  Q_OBJECT

 public:
  QList<QUrl> urls;

 public slots:
  void open(const QUrl& url) { urls << url; }
};

class RelationshipDialogTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<TGuiTempDir> dir_;
  std::unique_ptr<test::TSampleIndex> sample_;
  test::TMessageLog messages_;
  std::string settings_;  // this test's settings file (not there until saved)

  std::unique_ptr<TSkeinApplication> Start() {
    messages_.Clear();
    auto a = std::make_unique<TSkeinApplication>(QStringList{});
    a->Show();
    return a;
  }

  TFormMIChoices& OpenChoices(TSkeinApplication& a) {
    a.Main()->Dispatch(tag::kRelationshipChoices);
    return *a.RelationshipChoices();
  }

  static void Settle(TSkeinApplication& a) {
    a.Main()->Jobs().WaitUntilIdle();
    QCoreApplication::processEvents();
  }

  std::string Words(const std::string& name, const std::string& lines) {
    const std::string path = *dir_ / name;
    test::WriteBytes(path, lines);
    return path;
  }

 private slots:
  void initTestCase() { test::StartWindowSuite(dir_, sample_, messages_); }
  void init() {
    static int n = 0;
    settings_ = *dir_ / ("settings-" + std::to_string(++n) + ".toml");
    ::setenv("SKEIN_SETTINGS", settings_.c_str(), 1);
    LoadSettingsFrom(settings_);
    SetField("general.user_folder", dir_->path());
    ForgetLoadedLists();
    StoredFile().Clear();
    messages_.answer = QMessageBox::Yes;
  }
  void cleanupTestCase() { SetMessageRecorder({}); }

  // Stored values, out-of-range ones included, show as the controls can;
  // every control changed; OK stores exactly these bytes, saves them and
  // refreshes the window as for code 233.
  void roundTrip() {
    LoadListKind(lk_stop, Words("stop.txt", "the\nof\n"));
    wordlist_index_settings_rec rec = StoredIndexSettings();
    for (size_t i = I::kTail; i < rec.bytes.size(); ++i)
      if (i != I::kStopAtCopy) rec.bytes[i] = static_cast<uint8_t>(i);  // kept as they are
    R r = rec.relations();
    r.set_stop_at(9);
    r.bytes[R::kStoplistMode] = 5;
    r.set_span(20);
    r.set_omit_same_word(false);
    r.set_omit_numbers(false);
    r.SetBool(R::kShowPairsBothWays, false);
    r.SetBool(R::kRecomputeTokens, false);
    r.set_to_left_and_right(true);
    r.SetBool(R::kRequireAny, false);
    r.set_min_freq(3);
    r.set_max_percent(50.0f);
    r.set_threshold(0, 2.0f);
    r.set_min_texts(1);
    rec.set_relations(r);
    SetWordlistIndexSettings(rec);

    auto a = Start();
    QSignalSpy refreshed(a->Main(), &TFormSkein::settingsRefreshed);
    TFormMIChoices& d = OpenChoices(*a);
    QVERIFY(d.isVisible());
    QCOMPARE(d.windowTitle(), QString("Relationship choices"));
    QCOMPARE(d.Pages()->currentIndex(), 0);
    QCOMPARE(d.Pages()->tabText(2), QString("Min. and  Max."));
    auto* stop_at = Child<QComboBox>(&d, "ElComboBoxIndexStopAt");
    QCOMPARE(stop_at->count(), 7);
    QCOMPARE(stop_at->itemText(2), Q(Msg("MVStopAtSentenceBre")));
    QCOMPARE(stop_at->currentIndex(), 0);
    QVERIFY(Item(&d, "ElRadioGroupStopLists", 0)->isChecked());
    QCOMPARE(Child<QSpinBox>(&d, "AdvSpinEditSpan")->value(), 8);
    QCOMPARE(Child<QDoubleSpinBox>(&d, "AdvSpinEditMaxPercent")->cleanText(), QString("10.000"));
    QCOMPARE(Child<QDoubleSpinBox>(&d, "AdvSpinEditMinDice")->cleanText(), QString("1.000"));
    QVERIFY(!Child<QCheckBox>(&d, "CheckBoxMergeLR")->isChecked());
    QVERIFY(!Child<QCheckBox>(&d, "ElCheckBoxToRightOnly")->isChecked());
    QVERIFY(Item(&d, "AdvOfficeRadioGroupMinRequirements", 0)->isChecked());

    stop_at->setCurrentIndex(3);
    for (const char* box : {"CheckBoxMergeLR", "CheckBoxOmitNumbers", "ElCheckBoxShowPairsTwice",
                            "ElCheckBoxRecomputeTokens", "ElCheckBoxToRightOnly"})
      Child<QCheckBox>(&d, box)->click();
    // The two that nothing reads are greyed: a click leaves them.
    QVERIFY(!Child<QCheckBox>(&d, "ElCheckBoxShowPairsTwice")->isChecked());
    QVERIFY(!Child<QCheckBox>(&d, "ElCheckBoxRecomputeTokens")->isChecked());
    Item(&d, "ElRadioGroupStopLists", 3)->setChecked(true);
    Item(&d, "AdvOfficeRadioGroupMinRequirements", 1)->setChecked(true);
    Child<QSpinBox>(&d, "AdvSpinEditSpan")->setValue(6);
    Child<QSpinBox>(&d, "AdvSpinEditMinFreq")->setValue(4);
    Child<QSpinBox>(&d, "AdvSpinEditMinTexts")->setValue(2);
    Child<QDoubleSpinBox>(&d, "AdvSpinEditMaxPercent")->setValue(2.5);
    const char* boxes[6] = {"AdvSpinEditMinDice",          "AdvSpinEditMinMI",
                            "AdvSpinEditMinMI3",           "AdvSpinEditMinZScore",
                            "AdvSpinEditMinLogLikelihood", "AdvSpinEditMinTScore"};
    const float thresholds[6] = {0.5f, 4.25f, 11.0f, -2.5f, 7.125f, 3.0f};
    for (int i = 0; i < 6; ++i) Child<QDoubleSpinBox>(&d, boxes[i])->setValue(thresholds[i]);
    QTest::mouseClick(d.OKButton(), Qt::LeftButton);

    QVERIFY(!d.isVisible());
    QVERIFY(messages_.shown.empty());
    wordlist_index_settings_rec expected = rec;
    r.set_stop_at(3);
    r.set_omit_same_word(true);
    r.set_omit_numbers(true);
    r.set_to_left_and_right(false);
    r.bytes[R::kStoplistMode] = 3;
    r.SetBool(R::kRequireAny, true);
    r.set_span(6);
    r.set_min_freq(4);
    r.set_min_texts(2);
    r.set_max_percent(2.5f);
    for (int i = 0; i < 6; ++i) r.set_threshold(i, thresholds[i]);
    expected.set_relations(r);
    expected.bytes[I::kStopAtCopy] = 3;
    QVERIFY(StoredIndexSettings() == expected);
    QCOMPARE(int(GetConcSaveRecCollocatesStopAt()), 3);
    QCOMPARE(refreshed.count(), 1);
    QCOMPARE(refreshed.first().first().toInt(), 233);
    // Saved: the next run finds them.
    LoadSettingsFrom(settings_);
    QVERIFY(StoredIndexSettings().relations() == r);
    QCOMPARE(int(StoredIndexSettings().bytes[I::kStopAtCopy]), 3);

    // Shown again: the stored values.
    OpenChoices(*a);
    QVERIFY(d.Controls() == ControlsFromRelations(r));
    d.reject();
  }

  // Cancel stores and saves nothing.
  void cancelChangesNothing() {
    const wordlist_index_settings_rec before = StoredIndexSettings();
    auto a = Start();
    TFormMIChoices& d = OpenChoices(*a);
    Child<QSpinBox>(&d, "AdvSpinEditSpan")->setValue(2);
    Child<QCheckBox>(&d, "ElCheckBoxToRightOnly")->setChecked(true);
    QTest::mouseClick(d.CancelButton(), Qt::LeftButton);
    QVERIFY(!d.isVisible());
    QVERIFY(StoredIndexSettings() == before);
    QVERIFY(!std::filesystem::exists(settings_));
  }

  // Each refusal keeps the dialog open with its message and stores nothing;
  // a number box that cannot be read keeps its field, the rest is stored.
  void okRules() {
    const wordlist_index_settings_rec before = StoredIndexSettings();
    auto a = Start();
    TFormMIChoices& d = OpenChoices(*a);
    Child<QSpinBox>(&d, "AdvSpinEditSpan")->setValue(2);

    d.TextFileChoice()->setChecked(true);
    const std::string missing = *dir_ / "no such list.txt";
    d.TextFileEdit()->setText(Q(missing));
    QTest::mouseClick(d.OKButton(), Qt::LeftButton);
    QVERIFY(d.isVisible());
    QCOMPARE(messages_.Texts(), QStringList{Q(MsgFmt("MVFailedToFind", missing))});
    QVERIFY(StoredIndexSettings() == before);

    messages_.Clear();
    Child<QRadioButton>(&d, "RadioButtonAllWords")->setChecked(true);
    Item(&d, "ElRadioGroupStopLists", 1)->setChecked(true);
    QTest::mouseClick(d.OKButton(), Qt::LeftButton);
    QVERIFY(d.isVisible());
    QCOMPARE(messages_.Texts(), QStringList{Q(Msg("MVNoStopList"))});
    QVERIFY(StoredIndexSettings() == before);
    QVERIFY(!std::filesystem::exists(settings_));

    messages_.Clear();
    Item(&d, "ElRadioGroupStopLists", 0)->setChecked(true);
    Child<QDoubleSpinBox>(&d, "AdvSpinEditMinMI")->findChild<QLineEdit*>()->setText("abc");
    d.ButtonOKClick();
    QVERIFY(!d.isVisible());
    QCOMPARE(messages_.Texts(), QStringList{Q(MsgFmt("MVInvalidNumber", "abc"))});
    const R now = StoredIndexSettings().relations();
    QCOMPARE(now.threshold(1), before.relations().threshold(1));
    QCOMPARE(now.span(), 2);
  }

  // "set all to minimum" shows the minimums; pressed again it shows the
  // stored thresholds, not what was shown before.
  void setAllToMinimumAndRestore() {
    auto a = Start();
    TFormMIChoices& d = OpenChoices(*a);
    auto* dice = Child<QDoubleSpinBox>(&d, "AdvSpinEditMinDice");
    auto* t = Child<QDoubleSpinBox>(&d, "AdvSpinEditMinTScore");
    QCOMPARE(dice->minimum(), -0.1);
    QCOMPARE(dice->maximum(), 1.0);
    QCOMPARE(t->minimum(), -999.999);
    QVERIFY(t->maximum() > 3.39e38);
    const TRelationChoiceControls stored = ControlsFromRelations(StoredIndexSettings().relations());
    t->setValue(42);
    QCOMPARE(d.SetToMinButton()->text(), Q(Msg("MVSetAllToMinimum")));
    QTest::mouseClick(d.SetToMinButton(), Qt::LeftButton);
    QVERIFY(d.Controls().thresholds == MinimumThresholdTexts());
    QCOMPARE(d.SetToMinButton()->text(), Q(Msg("MVRestore")));
    QTest::mouseClick(d.SetToMinButton(), Qt::LeftButton);
    QVERIFY(d.Controls().thresholds == stored.thresholds);
    QCOMPARE(d.SetToMinButton()->text(), Q(Msg("MVSetAllToMinimum")));
    d.reject();
  }

  // Load reads the relation word list, shows its entries in the message
  // dialogue and becomes "(n) Clear"; pressed then it clears the list. A
  // bad file is refused with its lines named.
  void relationWordListLoadAndClear() {
    auto a = Start();
    TFormMIChoices& d = OpenChoices(*a);
    QCOMPARE(d.LoadButton()->text(), Q(Msg("MVLoadCaption")));
    const std::string words = Words("relation.txt", "# words\nriver\nbank\n");
    d.TextFileEdit()->setText(Q(words));
    Item(&d, "ElRadioGroupRelation", 1)->setChecked(true);
    QTest::mouseClick(d.LoadButton(), Qt::LeftButton);
    Settle(*a);
    QVERIFY(d.TextFileChoice()->isChecked());
    QCOMPARE(d.LoadButton()->text(), Q("(2) " + Msg("MVClear")));
    QCOMPARE(d.CountLabel()->text(), QString("2"));
    QCOMPARE(d.LemmasMatchStopNInFile(), 2);
    TWMessageDialogue& m = *a->MessageDialogue();
    QVERIFY(m.isVisible());
    QCOMPARE(m.windowTitle(), Q(MsgFmt("MVNRelationsFound", "2", Tool_Name(tool_skein))));
    QCOMPARE(m.LineCount(), 2);
    QCOMPARE(m.Line(0), QString("bank"));
    QCOMPARE(m.Line(1), QString("river"));
    QCOMPARE(m.HelpContext(), 1330);
    m.accept();
    QVERIFY(GetListLoaded(lk_relation));
    QCOMPARE(GetLemmaMatchStopFilename(lk_relation), words);
    QVERIFY(!GetRelationMatchWanted());

    // Shown again, the dialog knows the list is loaded.
    d.reject();
    OpenChoices(*a);
    QCOMPARE(d.LoadButton()->text(), Q("(2) " + Msg("MVClear")));
    QCOMPARE(d.TextFileEdit()->text(), Q(words));
    QVERIFY(Item(&d, "ElRadioGroupRelation", 1)->isChecked());

    QTest::mouseClick(d.LoadButton(), Qt::LeftButton);
    QCOMPARE(d.LoadButton()->text(), Q(Msg("MVLoadCaption")));
    QVERIFY(!GetListLoaded(lk_relation));

    // 51 entries: 50 lines and "etc.".
    std::string many;
    for (int i = 0; i < 51; ++i) many += "w" + std::to_string(100 + i) + "\n";
    d.TextFileEdit()->setText(Q(Words("many.txt", many)));
    QTest::mouseClick(d.LoadButton(), Qt::LeftButton);
    Settle(*a);
    QCOMPARE(m.LineCount(), 51);
    QCOMPARE(m.Line(49), QString("w149"));
    QCOMPARE(m.Line(50), QString("etc."));
    m.accept();

    // A bad file: the lines named, the list before stays, the button
    // offers to clear it.
    const std::string bad = Words("bad.txt", "river\nriver\n");
    d.TextFileEdit()->setText(Q(bad));
    d.LoadButton()->setText(Q(Msg("MVLoadCaption")));
    messages_.Clear();
    QTest::mouseClick(d.LoadButton(), Qt::LeftButton);
    Settle(*a);
    QCOMPARE(messages_.shown.size(), size_t{1});
    QVERIFY(messages_.Any(Q(bad + ":2:")));
    QCOMPARE(d.LoadButton()->text(), Q(Msg("MVClear")));
    QCOMPARE(ListKindStatus(lk_relation).entries, 51);

    // A name that does not exist does nothing.
    d.TextFileEdit()->setText(Q(*dir_ / "none.txt"));
    d.LoadButton()->setText(Q(Msg("MVLoadCaption")));
    messages_.Clear();
    QTest::mouseClick(d.LoadButton(), Qt::LeftButton);
    Settle(*a);
    QVERIFY(messages_.shown.empty());
    QVERIFY(!d.Loading());
    d.reject();
  }

  // Edit hands the file to the desktop; with no file, one is made in the
  // user's folder first.
  void editOpensTheFile() {
    UrlRecorder opened;
    QDesktopServices::setUrlHandler("file", &opened, "open");
    auto a = Start();
    TFormMIChoices& d = OpenChoices(*a);
    d.TextFileEdit()->clear();
    QTest::mouseClick(d.EditButton(), Qt::LeftButton);
    const std::string made = *dir_ / "relation words.txt";
    QVERIFY(std::filesystem::exists(made));
    QCOMPARE(d.TextFileEdit()->text(), Q(made));
    QVERIFY(d.TextFileChoice()->isChecked());
    const std::string mine = Words("my words; $(rm -rf x).txt", "bank\n");
    d.TextFileEdit()->setText(Q(mine));
    QTest::mouseClick(d.EditButton(), Qt::LeftButton);
    QDesktopServices::unsetUrlHandler("file");
    QCOMPARE(opened.urls,
             (QList<QUrl>{QUrl::fromLocalFile(Q(made)), QUrl::fromLocalFile(Q(mine))}));
    QVERIFY(test::ReadBytes(mine) == "bank\n");
    d.reject();
  }

  // A name that only the settings put in the box is not handed to the
  // desktop: Edit warns until the user types (or browses to) the file.
  void editOpensOnlyAFileChosenInThisRun() {
    const std::string named = Words("named by settings.txt", "bank\n");
    SetLemmaMatchStopFilename(lk_relation, named);
    UrlRecorder opened;
    QDesktopServices::setUrlHandler("file", &opened, "open");
    auto a = Start();
    TFormMIChoices& d = OpenChoices(*a);
    QCOMPARE(d.TextFileEdit()->text(), Q(named));
    messages_.Clear();
    QTest::mouseClick(d.EditButton(), Qt::LeftButton);
    QVERIFY(opened.urls.isEmpty());
    QVERIFY(messages_.Any(Q(named)));
    d.TextFileEdit()->clear();
    QTest::keyClicks(d.TextFileEdit(), Q(named));
    QTest::mouseClick(d.EditButton(), Qt::LeftButton);
    QDesktopServices::unsetUrlHandler("file");
    QCOMPARE(opened.urls, QList<QUrl>{QUrl::fromLocalFile(Q(named))});
    d.reject();
    SetLemmaMatchStopFilename(lk_relation, "");
  }

  // The Settings menu and the Preferences dialog open both dialogs.
  void openedFromTheMenuAndPreferences() {
    auto a = Start();
    TFormSkein& w = *a->Main();
    QVERIFY(w.ActionOf(tag::kRelationshipChoices)->isEnabled());
    QVERIFY(w.ActionOf(tag::kLists)->isEnabled());
    w.ActionOf(tag::kLists)->trigger();
    Settle(*a);
    QVERIFY(a->WordListsDialog()->isVisible());
    a->WordListsDialog()->reject();
    w.Dispatch(tag::kPreferences);
    TPreferencesDialog& p = *a->Preferences();
    QTest::mouseClick(Child<QPushButton>(&p, "ButtonRelationshipChoices"), Qt::LeftButton);
    QVERIFY(a->RelationshipChoices()->isVisible());
    a->RelationshipChoices()->reject();
    QTest::mouseClick(Child<QPushButton>(&p, "ButtonWordLists"), Qt::LeftButton);
    Settle(*a);
    QVERIFY(a->WordListsDialog()->isVisible());
    a->WordListsDialog()->reject();
    p.reject();
  }

  // The word-list dialog: each kind loaded from its row (codes 234, 236,
  // 238, 240), its state and message, its entries in the message dialogue
  // with the caption of the kind, and cleared (235, 237, 239, 241).
  void wordListsOfEachKind() {
    struct Case {
      TListKind kind;
      std::string file;
      std::string caption;
      int help;
      QStringList lines;
    };
    const std::string tool = Tool_Name(tool_skein);
    const Case cases[] = {
        {lk_lemma,
         Words("lemmas.txt", "go -> went, gone\nbe\n"),
         MsgFmt("MVNLemmasFound", "2", tool),
         2780,
         {"be", "go (went,gone)"}},
        {lk_match,
         Words("match.txt", "colour\ncolor\n"),
         MsgFmt("MVNMatchesFound", "2", tool),
         1330,
         {"color", "colour"}},
        {lk_stop,
         Words("stoplist.txt", "the\n# no\nof\nand\n"),
         MsgFmt("MVNStopListWordsFound", "3", tool),
         1460,
         {"and", "of", "the"}},
        {lk_relation,
         Words("rel.txt", "bank\n"),
         MsgFmt("MVNRelationsFound", "1", tool),
         1330,
         {"bank"}},
    };
    auto a = Start();
    a->Main()->Dispatch(tag::kLists);
    TWordListsDialog& d = *a->WordListsDialog();
    Settle(*a);
    auto* bar = qobject_cast<TSkeinStatusBar*>(a->Main()->statusBar());
    TWMessageDialogue& m = *a->MessageDialogue();
    for (const Case& c : cases) {
      const QString name = ListKindName(c.kind);
      QCOMPARE(d.StateLabel(c.kind)->text(), Q(Msg("MVListIsntLoaded")));
      d.FileEdit(c.kind)->setText(Q(c.file));
      QTest::mouseClick(d.LoadButton(c.kind), Qt::LeftButton);
      Settle(*a);
      QVERIFY2(d.MessageLabel()->text().startsWith(Q(Msg("MVListIsLoaded"))), qPrintable(name));
      QCOMPARE(bar->PanelText(status_panel::kLongMessage), d.MessageLabel()->text());
      QCOMPARE(d.StateLabel(c.kind)->text(), QString("loaded: %1 entries").arg(c.lines.size()));
      QVERIFY(GetListLoaded(c.kind));
      QTest::mouseClick(d.ShowButton(c.kind), Qt::LeftButton);
      Settle(*a);
      QVERIFY(m.isVisible());
      QCOMPARE(m.windowTitle(), Q(c.caption));
      QCOMPARE(m.HelpContext(), c.help);
      QStringList shown;
      for (int i = 0; i < m.LineCount(); ++i) shown << m.Line(i);
      QCOMPARE(shown, c.lines);
      m.accept();
    }
    for (const Case& c : cases) {
      QVERIFY(d.ListCommand(235 + 2 * int(c.kind)));
      Settle(*a);
      QVERIFY(!GetListLoaded(c.kind));
      QVERIFY(d.MessageLabel()->text().endsWith("is cleared: it is no longer loaded."));
      QCOMPARE(d.StateLabel(c.kind)->text(), Q(Msg("MVListIsntLoaded")));
    }
    QVERIFY(!d.ListCommand(233));
    QVERIFY(!d.ListCommand(242));

    // A bad file: every bad line shown, the list before stays loaded.
    QVERIFY(d.ListCommand(238));  // the stop list again, from its row
    Settle(*a);
    QVERIFY(GetListLoaded(lk_stop));
    const std::string bad = Words("badstop.txt", "a b\nthe\nthe\n");
    d.FileEdit(lk_stop)->setText(Q(bad));
    messages_.Clear();
    QVERIFY(d.ListCommand(238));
    Settle(*a);
    QVERIFY(messages_.Any(Q(bad + ":1:")));
    QVERIFY(messages_.Any(Q(bad + ":3:")));
    QCOMPARE(d.MessageLabel()->text(), Q(Msg("MVListIsntLoaded")));
    QCOMPARE(ListKindStatus(lk_stop).entries, 3);
    QCOMPARE(d.StateLabel(lk_stop)->text(), QString("loaded: 3 entries"));
    d.reject();
  }

  // Span and stop-at changed in the dialog: the window's next pair build
  // writes the same pairs as `skein pairs --span 3 --stop-at paragraph`.
  void pairBuildUsesTheChoices() {
    const std::string gui = sample_->Fresh("pairs-gui", false);
    const std::string cli = sample_->Fresh("pairs-cli", false);
    auto a = Start();
    TFormSkein& w = *a->Main();
    TFormMIChoices& d = OpenChoices(*a);
    Child<QSpinBox>(&d, "AdvSpinEditSpan")->setValue(3);
    Child<QComboBox>(&d, "ElComboBoxIndexStopAt")->setCurrentIndex(3);
    QTest::mouseClick(d.OKButton(), Qt::LeftButton);
    QVERIFY(!d.isVisible());

    StoredFile().filename = gui;
    StoredFile().list_type = lt_skeins;
    QSignalSpy finished(&w.Flow(), &TBuildFlow::finished);
    w.Flow().RunBuildFlow(TSkeinStep::pairs);
    QVERIFY(test::WaitForFlow(w, finished));
    a->Wizard()->hide();
    QVERIFY(messages_.shown.empty());

    test::TGuiTempDir elsewhere;  // the command's settings: the defaults
    const std::string command = "SKEIN_SETTINGS='" + (elsewhere / "settings.toml") +
                                "' SKEIN_TEMP_DIR='" + (elsewhere / "tmp") +
                                "' '" SKEIN_CLI_PATH "' pairs --span 3 --stop-at paragraph '" +
                                cli + "' >/dev/null";
    QCOMPARE(std::system(command.c_str()), 0);

    const std::string gp = ChangeFileExt(gui, ".base_pairs");
    const std::string cp = ChangeFileExt(cli, ".base_pairs");
    QVERIFY(test::ReadBytes(gp).size() > 61);
    QVERIFY(test::ReadBytes(gp) == test::ReadBytes(cp));
    // The index entries and the sentinels alike; the notes differ only in
    // when they were written.
    TSkeinSession gs(gui), cs(cli);
    QVERIFY(gs.State().pairs == TPairsState::complete);
    QVERIFY(gs.BuildRelations() == cs.BuildRelations());
    QCOMPARE(gs.BuildRelations().span(), 3);
    QCOMPARE(int(gs.BuildRelations().stop_at()), 3);
    const size_t entries = static_cast<size_t>(gs.State().pair_entries) + 2;
    const std::string gi = test::ReadBytes(ChangeFileExt(gui, ".base_index"));
    const std::string ci = test::ReadBytes(ChangeFileExt(cli, ".base_index"));
    QVERIFY(gi.size() > 20 * entries);
    QVERIFY(gi.substr(0, 20 * entries) == ci.substr(0, 20 * entries));
  }
};

QTEST_MAIN(RelationshipDialogTest)
#include "relationship_dialog_test.moc"
