// The dialogs around the main window: getting started, making an index,
// Preferences, About, help, the message dialogue and the centred messages.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <clocale>
#include <memory>
#include <string>

#include "app/dialogs/about_dialog.h"
#include "app/dialogs/form_skein_wizard.h"
#include "app/dialogs/index_maker_dialog.h"
#include "app/dialogs/preferences_dialog.h"
#include "app/menu_tags.h"
#include "app/skein_application.h"
#include "app/stored_file.h"
#include "app/windows/help_window.h"
#include "app/windows/message_dialogue.h"
#include "gui_fixture.h"
#include "runtime/build_info.h"
#include "runtime/messages.h"
#include "runtime/settings_store.h"

using namespace skein;
using namespace skein::app;
using skein::test::TGuiTempDir;

class DialogsTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<TGuiTempDir> dir_;
  std::unique_ptr<test::TSampleIndex> sample_;
  test::TMessageLog messages_;

  std::unique_ptr<TSkeinApplication> Start() {
    messages_.Clear();
    auto a = std::make_unique<TSkeinApplication>(QStringList{});
    a->Show();
    return a;
  }

 private slots:
  void initTestCase() { test::StartWindowSuite(dir_, sample_, messages_); }
  void init() { test::FreshWindowCase(*dir_, messages_); }
  void cleanupTestCase() { SetMessageRecorder({}); }

  // A name with any extension whose ".tokens" sibling exists: the store gets
  // the ".tokens" name, the stored file the ".base_pairs" name.
  void wizardAcceptsAnyFileOfTheIndex() {
    const std::string tokens = sample_->Fresh("wizard", true);
    auto a = Start();
    TFormSkeinWizard& wiz = *a->Wizard();
    QSignalSpy chosen(&wiz, &TFormSkeinWizard::stageChosen);
    wiz.ShowModal();
    wiz.IndexFileEdit()->setText(Q(ChangeFileExt(tokens, ".types")));
    QTest::mouseClick(wiz.ShowButton(), Qt::LeftButton);
    QVERIFY(!wiz.isVisible());
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.first().first().toInt(), 2);
    QCOMPARE(GetWordListIndexFilename(), tokens);
    QCOMPARE(StoredFile().filename, ChangeFileExt(tokens, ".base_pairs"));
    QCOMPARE(wiz.IndexFileEdit()->text(), Q(ChangeFileExt(tokens, ".base_pairs")));
    // The choice was saved with the settings.
    LoadSettingsFrom(*dir_ / "settings.toml");
    QCOMPARE(GetLastFileName(), ChangeFileExt(tokens, ".base_pairs"));
    // The main window ran the flow after the dialog had closed.
    QSignalSpy finished(&a->Main()->Flow(), &TBuildFlow::finished);
    QVERIFY(test::WaitForFlow(*a->Main(), finished));
    QCOMPARE(a->Main()->RunState(), TFormSkein::TRunState::working);
  }

  // An empty name or a missing index: the failed-to-find message, the
  // dialog closed, nothing chosen.
  void wizardRefusesAMissingIndex() {
    auto a = Start();
    TFormSkeinWizard& wiz = *a->Wizard();
    QSignalSpy chosen(&wiz, &TFormSkeinWizard::stageChosen);
    for (const QString& name : {QString(), Q(*dir_ / "nowhere/x.tokens")}) {
      messages_.Clear();
      wiz.ShowModal();
      wiz.IndexFileEdit()->setText(name);
      QVERIFY(!wiz.AcceptIndex(0));
      QVERIFY(!wiz.isVisible());
      QCOMPARE(messages_.shown.size(), size_t{1});
      QVERIFY(messages_.shown[0].text.startsWith(Q(Msg("MVFailedToFind")).section('{', 0, 0)));
    }
    QCOMPARE(chosen.count(), 0);
    QVERIFY(!a->Main()->Building());
  }

  // Help leaves the dialog open and shows the manual at its section.
  void wizardHelp() {
    auto a = Start();
    TFormSkeinWizard& wiz = *a->Wizard();
    wiz.ShowModal();
    QTest::mouseClick(wiz.findChild<QPushButton*>("ElPopupButtonHelp"), Qt::LeftButton);
    QVERIFY(wiz.isVisible());
    QVERIFY(a->Help()->isVisible());
    QVERIFY(a->Help()->Browser()->textCursor().block().text().contains("Getting started"));
    a->Help()->close();
    wiz.hide();
  }

  // Showing the dialog again replaces what was typed by the store's index.
  void wizardShowsTheStoredIndexName() {
    auto a = Start();
    TFormSkeinWizard& wiz = *a->Wizard();
    SetWordListIndexFilename("/corpora/one.tokens");
    wiz.ShowModal();
    QCOMPARE(wiz.IndexFileEdit()->text(), QString("/corpora/one.tokens"));
    wiz.IndexFileEdit()->setText("typed");
    wiz.hide();
    wiz.ShowModal();
    QCOMPARE(wiz.IndexFileEdit()->text(), QString("/corpora/one.tokens"));
    wiz.hide();
  }

  // The index maker makes an index from a folder of texts with the chosen
  // options and offers it to the getting-started dialog.
  void indexMakerMakesAndOffersAnIndex() {
    auto a = Start();
    TIndexMakerDialog& maker = *a->IndexMaker();
    maker.ShowModal();
    maker.AddInput(Q(*dir_ / "texts"));
    const std::string out = *dir_ / "made/corpus.tokens";
    test::fs::create_directories(*dir_ / "made");
    maker.SetOutput(Q(out));
    maker.KeepCase()->setChecked(true);
    const TIndexMakerOptions o = maker.Options();
    QCOMPARE(o.inputs, std::vector<std::string>{*dir_ / "texts"});
    QVERIFY(o.keep_case);
    QVERIFY(o.lcid.has_value());
    QCOMPARE(o.encoding, std::string());  // found out for each text
    // The language and the encoding are chosen by name.
    const int german = maker.Language()->findText("German (Germany)");
    QVERIFY(german >= 0);
    maker.Language()->setCurrentIndex(german);
    QCOMPARE(*maker.Options().lcid, 0x0407u);
    const int cp1252 = maker.Encoding()->findText("windows-1252");
    QVERIFY(cp1252 > 0);
    maker.Encoding()->setCurrentIndex(cp1252);
    QCOMPARE(maker.Options().encoding, std::string("windows-1252"));
    maker.Encoding()->setCurrentIndex(0);
    maker.Language()->setCurrentIndex(
        maker.Language()->findData(QVariant::fromValue<uint>(*o.lcid)));
    QSignalSpy finished(&maker, &TIndexMakerDialog::finished);
    QSignalSpy offered(&maker, &TIndexMakerDialog::indexOffered);
    QVERIFY(maker.MakeIndex());
    QVERIFY(finished.wait(120000));
    QCOMPARE(finished.first().first().toBool(), true);
    QCOMPARE(offered.count(), 1);
    QVERIFY(test::fs::exists(out));
    QVERIFY(test::fs::exists(ChangeFileExt(out, ".types")));
    QCOMPARE(GetWordListIndexFilename(), out);
    // Offered while the getting-started dialog is closed: it opens with it.
    QVERIFY(a->Wizard()->isVisible());
    QCOMPARE(a->Wizard()->IndexFileEdit()->text(), Q(out));
    // The index keeps upper case, as asked: it opens and has its words.
    TSkeinSession s(out);
    QVERIFY(s.Holder().IndexHandler->LoadedTheFiles());
  }

  // Without texts or without an output name nothing starts.
  void indexMakerNeedsTextsAndAName() {
    auto a = Start();
    TIndexMakerDialog& maker = *a->IndexMaker();
    QVERIFY(!maker.MakeIndex());
    QCOMPARE(messages_.shown.size(), size_t{1});
    QVERIFY(!a->Main()->Building());
  }

  // Preferences: a change is written to the store and saved, and the window
  // refreshes as for code 233; a value the store refuses keeps the dialog
  // open and writes nothing.
  void preferencesWriteAndRefuse() {
    auto a = Start();
    TPreferencesDialog& prefs = *a->Preferences();
    QSignalSpy refreshed(a->Main(), &TFormSkein::settingsRefreshed);
    prefs.OpenAt(TPreferencesDialog::kTool);
    QCOMPARE(prefs.Pages()->currentIndex(), int(TPreferencesDialog::kTool));
    auto* tree = qobject_cast<QCheckBox*>(prefs.Editor("skein.show_as_tree"));
    auto* min = qobject_cast<QSpinBox*>(prefs.Editor("index.main_word_min_freq"));
    QVERIFY(tree && min);
    TSkeinSettings before;
    GetSkeinSettings(before);
    tree->setChecked(!before.show_as_tree());
    min->setValue(4);
    QVERIFY(prefs.Apply());
    TSkeinSettings after;
    GetSkeinSettings(after);
    QCOMPARE(after.show_as_tree(), !before.show_as_tree());
    wordlist_index_settings_rec ix;
    GetWordlistIndexSettings(ix);
    QCOMPARE(ix.main_word_min_freq(), 4);
    QCOMPARE(refreshed.count(), 1);
    QCOMPARE(refreshed.first().first().toInt(), 233);
    // Saved: a fresh read of the file has it.
    LoadSettingsFrom(*dir_ / "settings.toml");
    GetWordlistIndexSettings(ix);
    QCOMPARE(ix.main_word_min_freq(), 4);

    // A text marker longer than the record holds is refused.
    prefs.OpenAt(TPreferencesDialog::kText);
    auto* marker = qobject_cast<QLineEdit*>(prefs.Editor("text.marker_14"));
    auto* tree2 = qobject_cast<QCheckBox*>(prefs.Editor("skein.show_as_tree"));
    tree2->setChecked(!tree2->isChecked());
    marker->setText(QString(150, 'm'));
    messages_.Clear();
    QVERIFY(!prefs.Apply());
    QCOMPARE(messages_.shown.size(), size_t{1});
    QCOMPARE(prefs.Pages()->currentIndex(), int(TPreferencesDialog::kTags));
    GetSkeinSettings(after);
    QCOMPARE(after.show_as_tree(), !before.show_as_tree());  // taken back
    QCOMPARE(refreshed.count(), 1);
    prefs.reject();
  }

  // Numbers in the settings are read with a full stop whatever the user's
  // locale says (Qt sets the C library's locale from the environment). The
  // locale comes with scripts/install-deps.sh (locales-all).
  void settingsNumbersIgnoreTheLocale() {
    const std::string numeric = std::setlocale(LC_NUMERIC, nullptr);
    const auto restore = qScopeGuard([&] { std::setlocale(LC_NUMERIC, numeric.c_str()); });
    QVERIFY2(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"),
             "de_DE.UTF-8 is not installed (scripts/install-deps.sh installs locales-all)");
    QCOMPARE(QString(std::localeconv()->decimal_point), QString(","));
    auto a = Start();
    SetField("relations.max_percent", "2.5");
    wordlist_index_settings_rec ix;
    GetWordlistIndexSettings(ix);
    QCOMPARE(ix.relations().max_percent(), 2.5f);
  }

  // The language is chosen by name; the record gets its number and code page.
  void preferencesLanguageByName() {
    auto a = Start();
    TPreferencesDialog& prefs = *a->Preferences();
    prefs.OpenAt(TPreferencesDialog::kText);
    auto* language = qobject_cast<QComboBox*>(prefs.Editor("text.lcid"));
    QVERIFY(language);
    QVERIFY(language->count() >= 1);
    for (int i = 0; i < language->count(); ++i)
      QVERIFY(!language->itemText(i).isEmpty() && !language->itemText(i)[0].isDigit());
    language->setCurrentIndex(language->count() - 1);
    const uint32_t lcid = language->currentData().toUInt();
    QVERIFY(prefs.Apply());
    textsett_rec32 ts;
    GetTextSettings(ts);
    QCOMPARE(ts.lcid(), lcid);
    QCOMPARE(ts.codepage(), LCIDToCodePage(lcid));
    QVERIFY(!ts.language_name().empty());
    prefs.reject();
  }

  // About: the version, the libraries and the memory in use.
  void aboutShowsVersionLibrariesAndMemory() {
    auto a = Start();
    a->Main()->Dispatch(tag::kAbout);
    TAboutDialog& about = *a->About();
    QVERIFY(about.isVisible());
    const QString text = about.Text();
    QVERIFY(text.contains(Q(ProgramVersion())));
    QVERIFY(text.contains("Qt"));
    QVERIFY(text.contains("ICU"));
    QVERIFY(text.contains("Memory in use"));
    QVERIFY(MemoryInUseBytes() > 0);
    about.hide();
  }

  // Help (F1) opens the manual; a topic opens at its section.
  void helpOpensTheManual() {
    auto a = Start();
    QVERIFY(!THelpWindow::ManualPath().isEmpty());
    a->Main()->Dispatch(tag::kHelp);
    THelpWindow& help = *a->Help();
    QVERIFY(help.isVisible());
    QVERIFY(help.Browser()->toPlainText().contains("Getting started"));
    help.ShowTopic(tag::kHelpWizard);
    QVERIFY(help.Browser()->textCursor().block().text().contains("Getting started"));
    help.close();
  }

  // The message dialogue: caption, lines in colour, cleared by SetParams.
  void messageDialogue() {
    auto a = Start();
    TWMessageDialogue& d = *a->MessageDialogue();
    QCOMPARE(d.windowTitle(), QString("Morvane Tools"));
    d.SetParams(1330, true, "3 relations found", false);
    d.AddToListbox("alpha", Qt::red);
    d.AddToListbox("beta");
    QCOMPARE(d.windowTitle(), QString("3 relations found"));
    QCOMPARE(d.LineCount(), 2);
    QCOMPARE(d.Line(0), QString("alpha"));
    QCOMPARE(d.HelpContext(), 1330);
    d.SetParams(2780, true, "lemmas", true);
    QCOMPARE(d.LineCount(), 0);
  }

  // A message whose reminder is switched off is not shown again.
  void dontShowAgain() {
    test::TMessageLog log;
    log.Install();
    TMessageRequest r;
    r.text = "once";
    r.reminder_id = "test-reminder";
    CentredMessage(nullptr, r);
    QCOMPARE(log.shown.size(), size_t{1});
    SetReminderHidden("test-reminder");
    QCOMPARE(CentredMessage(nullptr, r), QMessageBox::Ok);
    QCOMPARE(log.shown.size(), size_t{1});
    QVERIFY(GetReminderHidden("test-reminder"));
    QVERIFY(!GetReminderHidden("test"));
    messages_.Install();
  }
};

QTEST_MAIN(DialogsTest)
#include "dialogs_test.moc"
