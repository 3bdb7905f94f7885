// The output windows and commands: the hand-over read by the Concordance
// window (lines checked against the reader on its own, sorting, the whole
// text, missing and changed texts, bad request files), the Save As dialog and the writer behind the
// menu, Copy with its clipboard tries, and the list of all skeins with its
// dialog and Stop.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QTextEdit>
#include <QThread>
#include <QTimer>
#include <QTreeView>
#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

#include "../test_front_end.h"
#include "../workbook_reader.h"
#include "app/clipboard_text.h"
#include "app/dialogs/form_export.h"
#include "app/dialogs/save_as_dialog.h"
#include "app/main_window/details_view.h"
#include "app/menu_tags.h"
#include "app/models/concordance_model.h"
#include "app/models/details_model.h"
#include "app/models/main_words_model.h"
#include "app/skein_application.h"
#include "app/stored_file.h"
#include "app/windows/concordance_window.h"
#include "gui_fixture.h"
#include "index/index_handler.h"
#include "output/skein_list_export.h"
#include "output/source_texts.h"
#include "runtime/errors.h"
#include "runtime/message_dialog.h"
#include "runtime/messages.h"
#include "runtime/settings_store.h"
#include "skein/details_tree.h"

using namespace skein;
using namespace skein::app;
using skein::test::TGuiTempDir;

namespace {

namespace fs = std::filesystem;

// Runs `act` on the modal dialog of type D once it is up (the dialog's
// exec is running then).
template <class D>
void WhenModal(std::function<void(D*)> act, int tries = 200) {
  QTimer::singleShot(10, [act, tries] {
    if (auto* d = qobject_cast<D*>(QApplication::activeModalWidget())) {
      act(d);
      return;
    }
    if (tries > 0) WhenModal<D>(act, tries - 1);
  });
}

// The main word with the most skeins.
int32_t FrequentMainWord(const TSkeinSession& s) {
  int32_t best = 0, freq = -1;
  for (int32_t i = 0; i < s.MainWords().Count(); ++i) {
    TExtraSkeinBaseWordRec e;
    s.MainWords().GetOne(i, e);
    if (e.SkeinBaseWordRec.WordnumAndFreq.freq > freq) {
      freq = e.SkeinBaseWordRec.WordnumAndFreq.freq;
      best = i;
    }
  }
  return best;
}

// A text file of the corpus put aside, or with bytes added, until the end of
// the scope.
class TTextChange {
 public:
  TTextChange(std::string path, bool remove) : path_(std::move(path)) {
    keep_ = test::ReadBytes(path_);
    if (remove)
      fs::remove(path_);
    else
      test::WriteBytes(path_, keep_ + "\nsome words added later\n");
  }
  ~TTextChange() { test::WriteBytes(path_, keep_); }

 private:
  std::string path_;
  std::string keep_;
};

// The lines as the window shows them: text, place, centre, contexts.
QStringList ShownLines(const TConcordanceModel& m) {
  QStringList out;
  for (int r = 0; r < m.rowCount(); ++r) {
    const TConcordLine& l = m.Line(r);
    out << QString("%1@%2 [%3] %4|%5")
               .arg(Q(l.text_name))
               .arg(l.byte_position)
               .arg(Q(l.CentreText()), Q(l.left), Q(l.right));
  }
  return out;
}

QStringList PlainLines(const TConcordance& c) {
  QStringList out;
  for (const TConcordLine& l : c.Lines())
    out << QString("%1@%2 [%3] %4|%5")
               .arg(Q(l.text_name))
               .arg(l.byte_position)
               .arg(Q(l.CentreText()), Q(l.left), Q(l.right));
  return out;
}

std::string ReadUtf16(const std::string& name) {
  const std::string bytes = test::ReadBytes(name);
  if (bytes.size() < 2 || bytes.substr(0, 2) != std::string("\xFF\xFE", 2)) return "(no BOM)";
  std::u16string u((bytes.size() - 2) / 2, u'\0');
  std::memcpy(u.data(), bytes.data() + 2, u.size() * 2);
  return Utf16ToUtf8(u);
}

}  // namespace

class OutputTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<TGuiTempDir> dir_;
  std::unique_ptr<test::TSampleIndex> sample_;
  test::TMessageLog messages_;

  // The application on a copy of the built sample, its main words shown.
  std::unique_ptr<TSkeinApplication> Open(const std::string& name) {
    const std::string tokens = sample_->Fresh(name, true);
    messages_.Clear();
    return test::OpenWindowOn(tokens);
  }

  // The details tree of the most frequent main word (flat).
  static std::unique_ptr<TDetailsTree> Details(TFormSkein& w) {
    TSkeinSession& s = *w.Session();
    const int32_t main = FrequentMainWord(s);
    if (!s.BuildDetails({main}, false)) return nullptr;
    TExtraSkeinBaseWordRec e;
    s.MainWords().GetOne(main, e);
    return std::make_unique<TDetailsTree>(s.Details(), false, e.SkeinBaseWordRec.str);
  }

  // Hands rows over; true when the window then read the request.
  static bool HandOver(TFormSkein& w, const TDetailsTree& tree, const std::vector<int32_t>& rows) {
    TFormConcordance* c = w.Output().ConcordanceWindow();
    QSignalSpy handed(&w.Output(), &TOutputCommands::handOverFinished);
    QSignalSpy ready(c, &TFormConcordance::linesReady);
    if (!w.Output().HandOverRows(tree, rows)) return false;
    if (!handed.wait(60000)) return false;
    if (!c->Reading()) return !ready.isEmpty();
    return ready.wait(60000);
  }

  static TConcordOptions OptionsOf(TFormSkein& w) {
    TConcordOptions o;
    o.span = w.Session()->BuildRelations().span();
    o.lcid = w.Session()->Holder().TextSettings().lcid();
    return o;
  }

 private slots:
  void initTestCase() { test::StartWindowSuite(dir_, sample_, messages_); }
  void init() {
    test::FreshWindowCase(*dir_, messages_);
    messages_.Clear();
  }
  void cleanupTestCase() { SetMessageRecorder({}); }

  // Two rows handed over: the window shows one line per occurrence, the
  // same lines the reader makes on its own from the request file, with the
  // skein's words marked; the header sorts them by text, left and right
  // context (each as the reader sorts them) and either way; a double click
  // shows the whole text at the place with the words marked.
  void handOverOpensTheConcordance() {
    auto a = Open("handover");
    QVERIFY(a);
    TFormSkein& w = *a->Main();
    auto tree = Details(w);
    QVERIFY(tree && tree->Count() > 3);
    const int64_t expected = tree->Occurrences(1) + tree->Occurrences(2);
    QVERIFY(HandOver(w, *tree, {1, 2}));
    QCOMPARE(w.StatusText(2), Q(MsgFmt("MVNmanyEntriesToConcordance", IntToDecStr(expected))));
    TFormConcordance& c = *w.Output().ConcordanceWindow();
    QVERIFY(c.isVisible());
    QCOMPARE(c.RequestFile(), Q(TTellConcordList().TempFilename()));
    TConcordanceModel& m = *c.Model();
    QCOMPARE(m.rowCount(), int(expected));
    QVERIFY(c.ProblemsText().isEmpty());

    // The reader on its own, from the same file.
    TTellConcordList request;
    QVERIFY(request.ReadFromFile(S(c.RequestFile())));
    TConcordance plain;
    plain.Build(request, OptionsOf(w));
    QCOMPARE(ShownLines(m), PlainLines(plain));

    // Every line found its words; the marked ones are the variant's.
    for (int r = 0; r < m.rowCount(); ++r) {
      const TConcordLine& line = m.Line(r);
      QCOMPARE(int(line.state), int(TConcordLineState::found));
      std::vector<std::string> words;
      for (const std::string& s : m.Concordance()->EntryWords(line.entry))
        words.push_back(LowerCase(s));
      int main_marks = 0, marks = 0;
      for (const QVariant& v :
           m.index(r, TConcordanceModel::kSkein).data(TConcordanceModel::SegmentsRole).toList()) {
        const QVariantMap seg = v.toMap();
        const int mark = seg.value("mark").toInt();
        if (mark == int(TConcordMark::none)) continue;
        ++marks;
        if (mark == int(TConcordMark::main_word)) ++main_marks;
        const std::string text = LowerCase(S(seg.value("text").toString()));
        QVERIFY2(std::find(words.begin(), words.end(), text) != words.end(), text.c_str());
      }
      QCOMPARE(main_marks, 1);
      QVERIFY(marks >= 2);
    }

    // Sorting by a header click, as the reader sorts.
    const std::pair<int, TConcordSort> sorts[] = {
        {TConcordanceModel::kLeft, TConcordSort::left},
        {TConcordanceModel::kRight, TConcordSort::right},
        {TConcordanceModel::kText, TConcordSort::text},
        {TConcordanceModel::kNumber, TConcordSort::request}};
    auto* sort_box = c.findChild<QComboBox*>("ConcordanceSortBy");
    for (const auto& [column, how] : sorts) {
      c.View()->sortByColumn(column, Qt::AscendingOrder);
      plain.Sort(how);
      QCOMPARE(ShownLines(m), PlainLines(plain));
      QCOMPARE(sort_box->currentIndex(), int(how));
    }
    c.View()->sortByColumn(TConcordanceModel::kText, Qt::DescendingOrder);
    plain.Sort(TConcordSort::text);
    QStringList reversed = PlainLines(plain);
    std::reverse(reversed.begin(), reversed.end());
    QCOMPARE(ShownLines(m), reversed);
    c.SortBy(TConcordSort::request);
    plain.Sort(TConcordSort::request);
    const TConcordance& plain_request = plain;

    // A double click on a line: the whole text, the place in view, the
    // first of the skein's words there, marked.
    QVERIFY(!c.WholeTextView()->isVisible());
    const int row = m.rowCount() - 1;
    c.View()->scrollTo(m.index(row, TConcordanceModel::kSkein));
    const QRect cell = c.View()->visualRect(m.index(row, TConcordanceModel::kSkein));
    // A double click is a press and release, then the double-click event.
    QTest::mouseClick(c.View()->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(c.View()->viewport(), Qt::LeftButton, {}, cell.center());
    QVERIFY(c.WholeTextView()->isVisible());
    const TConcordLine& line = m.Line(row);
    const QTextCursor at = c.WholeTextView()->textCursor();
    const QString first = Q(line.mark_words.front());
    QCOMPARE(c.WholeTextView()->toPlainText().mid(at.position(), first.size()), first);
    QTextCursor probe(c.WholeTextView()->document());
    probe.setPosition(at.position() + 1);
    QCOMPARE(probe.charFormat().fontWeight(), int(QFont::Bold));

    // The main window's File > Open concordance request file... reads the
    // request file again into the closed window.
    const QString request_file = c.RequestFile();
    c.close();
    auto* open = w.findChild<QAction*>("OpenConcordanceRequest");
    QVERIFY(open);
    QSignalSpy ready(&c, &TFormConcordance::linesReady);
    WhenModal<QFileDialog>([request_file](QFileDialog* d) {
      d->selectFile(request_file);
      QMetaObject::invokeMethod(d, "accept");
    });
    open->trigger();
    QVERIFY(ready.count() > 0 || ready.wait(60000));
    QVERIFY(c.isVisible());
    QCOMPARE(c.RequestFile(), request_file);
    QCOMPARE(ShownLines(m), PlainLines(plain_request));
  }

  // From the details view itself: two selected rows handed over by the
  // Concordance command give one line per occurrence of the rows' selection
  // set; Copy puts the same rows' cells on the clipboard.
  void detailsViewFeedsHandOverAndCopy() {
    auto a = Open("details-view");
    QVERIFY(a);
    TFormSkein& w = *a->Main();
    w.Trees().ChooseMainWord(FrequentMainWord(*w.Session()));
    w.Trees().SkeinCommand();
    w.Jobs().WaitUntilIdle();
    QCoreApplication::processEvents();
    const TDetailsTree* tree = w.Trees().DetailsTree();
    QVERIFY(tree && tree->Count() > 3);
    TDetailsView& view = *w.Trees().DetailsView();
    view.selectionModel()->clearSelection();
    for (int32_t r : {1, 2})
      view.selectionModel()->select(w.Trees().DetailsModel()->IndexOfRow(r),
                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
    int64_t expected = 0;
    for (int32_t r : tree->SelectionSet({1, 2})) expected += tree->Occurrences(r);

    QSignalSpy handed(&w.Output(), &TOutputCommands::handOverFinished);
    QSignalSpy ready(w.Output().ConcordanceWindow(), &TFormConcordance::linesReady);
    emit w.Trees().concordanceRequested();
    QVERIFY(handed.wait(60000));
    QVERIFY(ready.count() > 0 || ready.wait(60000));
    QCOMPARE(w.Output().ConcordanceWindow()->Model()->rowCount(), int(expected));

    TSkeinSettings ss;
    GetSkeinSettings(ss);
    ss.set_copy_separator(u'\t');
    SetSkeinSettings(ss);
    w.Dispatch(tag::kCopy);
    const QStringList lines = QApplication::clipboard()->text().split("\r\n");
    QCOMPARE(lines.size(), 2);
    for (int i = 0; i < 2; ++i) {
      std::string skein;
      tree->AppendSkein(i + 1, skein);
      QVERIFY2(lines[i].startsWith(Q(skein) + "\t"), qPrintable(lines[i]));
    }
  }

  // Source texts gone or changed: with one text missing the question lets
  // the user abandon the hand-over (Yes) or go on (No); the window then
  // says which text is missing and which changed, and marks their lines.
  void missingAndChangedTexts() {
    auto a = Open("missing");
    QVERIFY(a);
    TFormSkein& w = *a->Main();
    auto tree = Details(w);
    QVERIFY(tree);
    const TMVStatsList& stats = *w.Session()->Holder().IndexHandler->Stats();
    const int32_t n_texts = stats.NumberOfTexts();
    QVERIFY(n_texts >= 3);
    const std::string gone = SourceTextPath(stats, 2);
    const std::string changed = SourceTextPath(stats, 0);
    TTextChange remove(gone, true);
    TTextChange add(changed, false);

    messages_.answer = QMessageBox::Yes;  // abandon
    QSignalSpy handed(&w.Output(), &TOutputCommands::handOverFinished);
    QVERIFY(w.Output().HandOverRows(*tree, {0}));
    QVERIFY(handed.wait(60000));
    QVERIFY(messages_.Any(Q(
        MsgFmt("MVOnlyNmanyOfNSourceTextsFound", IntToDecStr(n_texts - 1), IntToDecStr(n_texts)))));
    QVERIFY(!w.Output().ConcordanceWindow()->Reading());
    QVERIFY(w.Output().ConcordanceWindow()->RequestFile().isEmpty());

    messages_.Clear();
    messages_.answer = QMessageBox::No;  // go on with the texts found
    QVERIFY(HandOver(w, *tree, {0}));
    TFormConcordance& c = *w.Output().ConcordanceWindow();
    const QString problems = c.ProblemsText();
    QVERIFY2(problems.contains(Q(ExtractFileName(gone)) + " is missing"), qPrintable(problems));
    QVERIFY2(problems.contains(Q(ExtractFileName(changed)) + " has changed"), qPrintable(problems));
    int missing_lines = 0, changed_lines = 0;
    for (int r = 0; r < c.Model()->rowCount(); ++r) {
      const TConcordLine& line = c.Model()->Line(r);
      const QModelIndex note = c.Model()->index(r, TConcordanceModel::kNote);
      if (line.text_name == ExtractFileName(gone)) {
        ++missing_lines;
        QCOMPARE(note.data().toString(), QString("text missing"));
        QVERIFY(line.left.empty() && line.centre.empty());
        QVERIFY(note.data(Qt::BackgroundRole).isValid());
      }
      if (line.text_name == ExtractFileName(changed)) {
        ++changed_lines;
        QVERIFY(note.data().toString().contains("text changed"));
      }
    }
    QVERIFY(missing_lines > 0);
    QVERIFY(changed_lines > 0);
  }

  // A request file that is not one, or is not there, is refused with a
  // message; the window keeps what it showed.
  void badRequestFiles() {
    TFormConcordance c;
    QSignalSpy refused(&c, &TFormConcordance::requestRefused);
    const std::string junk = *dir_ / "junk.dat";
    test::WriteBytes(junk, std::string(20, '\x07'));
    QVERIFY(c.OpenRequest(Q(junk)));
    QVERIFY(refused.wait(20000));
    QVERIFY(messages_.Any("is not a complete concordance request file"));
    QVERIFY(c.OpenRequest(Q(*dir_ / "none.dat")));
    QVERIFY(refused.wait(20000));
    QVERIFY(messages_.Any("There is no request file"));
    QCOMPARE(c.Model()->rowCount(), 0);
    QVERIFY(c.RequestFile().isEmpty());
  }

  // The Save As dialog over the core's state: the default lists and their
  // refills, the file kinds, and the OK rules (no name, a bad list, an
  // existing file kept as ".BAK" only after Yes).
  void saveAsDialog() {
    TSaveAsDialog d;
    d.SetupSaveAs(dir_->path(), TreeSelection(-1), 2, 10);
    d.SelectFilter(1);
    QCOMPARE(d.RowsEdit()->text(), QString("0,1-9"));
    QCOMPARE(d.ColumnsEdit()->text(), QString("1-2"));
    QVERIFY(!d.SelectionOnlyBox()->isEnabled());
    d.IncludeHeadingsBox()->click();
    QCOMPARE(d.RowsEdit()->text(), QString("1-9"));
    d.SetIncludeNumbers(true);
    QCOMPARE(d.ColumnsEdit()->text(), QString("1,2"));
    d.SetIncludeNumbers(false);

    // No file name: the dialog stays open with its message.
    d.FileNameEdit()->clear();
    QVERIFY(!d.TryAccept());
    QVERIFY(messages_.Any(Q(Msg("MVProvideAFilenameOrCancel"))));
    // A list item that is not a number (the name, refused, now holds the
    // folder).
    d.FileNameEdit()->setText("out");
    d.RowsEdit()->setText("1,x");
    QVERIFY(!d.TryAccept());
    d.RowsEdit()->setText("1-3,2");

    // The file kinds change the extension; .xlsx is one of them.
    d.SelectFilter(7);
    QCOMPARE(d.FileNameEdit()->text(), Q(*dir_ / "out.xlsx"));
    QCOMPARE(d.windowTitle(), TSaveAsDialog::CaptionOf(ef_xlsx));
    d.SelectFilter(1);
    QCOMPARE(d.FileNameEdit()->text(), Q(*dir_ / "out.txt"));

    // An existing file: No keeps the dialog open, Yes keeps a backup.
    const std::string target = *dir_ / "out.txt";
    test::WriteBytes(target, "the old export");
    messages_.answer = QMessageBox::No;
    QVERIFY(!d.TryAccept());
    QVERIFY(!fs::exists(*dir_ / "out.BAK"));
    messages_.answer = QMessageBox::Yes;
    QVERIFY2(d.TryAccept(), qPrintable(messages_.Texts().join("|")));
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QCOMPARE(test::ReadBytes(*dir_ / "out.BAK"), std::string("the old export"));
    QCOMPARE(d.Target(), target);
    QCOMPARE(d.ExportSettings().rows, (std::vector<int32_t>{1, 2, 3, 2}));
    QCOMPARE(d.ExportSettings().columns, (std::vector<int32_t>{0, 1}));
    QVERIFY(!d.ExportSettings().include_headings);

    // XML: the headings as chosen; the file gets the ".htm" name.
    d.SelectFilter(2);
    d.IncludeHeadingsBox()->setChecked(true);
    QVERIFY(d.TryAccept());
    QVERIFY(d.ExportSettings().include_headings);
    QCOMPARE(d.Target(), *dir_ / "out.htm");
    QVERIFY(d.IncludeHeadingsBox()->isChecked());
  }

  // File > Save As on the main-word tree: the dialog opens with the menu
  // entry's file kind, the writer writes the tree and asks whether to view
  // the file; as text and as a 97-2003 workbook read back by xlrd.
  void saveMainWordsFromTheMenu() {
    auto a = Open("saveas");
    QVERIFY(a);
    TFormSkein& w = *a->Main();
    const int n = w.Trees().MainWordsModel()->rowCount();
    QVERIFY(n > 2);
    const std::string folder = ExtractFileDir(StoredFile().filename);
    messages_.answer = QMessageBox::No;  // do not view the file

    QSignalSpy exported(&w.Output(), &TOutputCommands::exportFinished);
    WhenModal<TSaveAsDialog>([](TSaveAsDialog* d) {
      QCOMPARE(d->FileKindBox()->currentIndex(), 0);
      QVERIFY(!d->IncludeNumbersBox()->isChecked());
      d->FileNameEdit()->setText("words.txt");
      d->TryAccept();
    });
    w.Dispatch(tag::kSavePlainText);
    QVERIFY(exported.wait(60000));
    QCOMPARE(exported.first().first().toBool(), true);
    const std::string text = ReadUtf16(folder + "/words.txt");
    QStringList lines = Q(text).split("\r\n");
    QCOMPARE(lines.takeLast(), QString());
    QCOMPARE(lines.size(), n + 1);
    QCOMPARE(lines[0], QString("Word\tFreq"));
    for (int r = 0; r < n; ++r)
      QCOMPARE(lines[r + 1], w.Trees().MainWordsModel()->index(r, 0).data().toString() + "\t" +
                                 w.Trees().MainWordsModel()->index(r, 1).data().toString());
    QVERIFY(messages_.Any(Q(MsgFmt("MVViewFileNow", "words.txt"))));

    exported.clear();
    WhenModal<TSaveAsDialog>([](TSaveAsDialog* d) {
      QCOMPARE(d->FileKindBox()->currentIndex(), 2);
      d->TryAccept();  // the remembered name with the workbook's extension
    });
    w.Dispatch(tag::kSaveExcel);
    QVERIFY(exported.wait(60000));
    const test::ReadBook book = test::ReadXls(folder + "/words.xls");
    QVERIFY2(book.ok, book.error.c_str());
    const test::ReadSheet& sheet = book.sheets.at(0);
    QCOMPARE(sheet.At(1, 0)->value, test::Json("Word"));
    QVERIFY(sheet.At(1, 0)->bold);
    QCOMPARE(sheet.At(2, 0)->value,
             test::Json(S(w.Trees().MainWordsModel()->index(0, 0).data().toString())));
    QCOMPARE(sheet.At(2, 1)->type, 2);
  }

  // Neither the Save As dialog nor the list of all skeins may replace a
  // source text of the index, by its name or through a link: each refuses
  // the name with a message and stays open, and the text is as it was.
  void exportsKeepTheSourceTexts() {
    auto a = Open("keeptexts");
    QVERIFY(a);
    TFormSkein& w = *a->Main();
    const std::string text = *dir_ / "texts/ca01.txt";
    const std::string before = test::ReadBytes(text);
    QVERIFY(!before.empty());
    const std::string link = *dir_ / "keeptexts/link.txt";
    fs::create_symlink(text, link);
    for (const std::string& name : {text, link}) {
      messages_.Clear();
      int refused = 0;
      WhenModal<TSaveAsDialog>([&](TSaveAsDialog* d) {
        d->FileNameEdit()->setText(Q(name));
        refused += !d->TryAccept();
        d->reject();
      });
      w.Dispatch(tag::kSavePlainText);
      WhenModal<TFormExport>([&](TFormExport* e) {
        e->FileNameEdit()->setText(Q(name));
        refused += !e->TryAccept();
        e->reject();
      });
      w.Dispatch(tag::kListAllSkeins);
      QCOMPARE(refused, 2);
      QCOMPARE(messages_.Texts().filter("a source text of the corpus index").size(), 2);
      QVERIFY(messages_.Any(Q(text)));
    }
    QCOMPARE(test::ReadBytes(text), before);
  }

  // Copy: the selected main words, cells joined by the separator of the
  // skein settings, lines by CR LF; a clipboard that stays busy gets three
  // tries, 100 and 200 ms apart, then "Cannot set clipboard".
  void copyAndTheClipboard() {
    auto a = Open("copy");
    QVERIFY(a);
    TFormSkein& w = *a->Main();
    auto* tree = w.findChild<QTreeView*>("ElXTreeMain");
    TMainWordsModel& m = *w.Trees().MainWordsModel();
    for (int r : {1, 3})
      tree->selectionModel()->select(m.index(r, 0),
                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
    TSkeinSettings ss;
    GetSkeinSettings(ss);
    ss.set_copy_separator(u';');
    SetSkeinSettings(ss);
    w.Dispatch(tag::kCopy);
    auto row = [&](int r) {
      return m.index(r, 0).data().toString() + ";" + m.index(r, 1).data().toString();
    };
    QCOMPARE(QApplication::clipboard()->text(), row(1) + "\r\n" + row(3));

    std::vector<int> waits;
    int tries = 0;
    auto wait = [&](int ms) { waits.push_back(ms); };
    PutTextOnClipboard(
        "x", [&](const QString&) { return ++tries == 3; }, wait);
    QCOMPARE(tries, 3);
    QCOMPARE(waits, (std::vector<int>{100, 200}));
    tries = 0;
    waits.clear();
    try {
      PutTextOnClipboard(
          "x", [&](const QString&) { return ++tries > 3; }, wait);
      QFAIL("no error after three tries");
    } catch (const EMorvane& e) {
      QCOMPARE(QString(e.what()), QString("Cannot set clipboard"));
    }
    QCOMPARE(tries, 3);
    QCOMPARE(waits, (std::vector<int>{100, 200}));
  }

  // Compute > Export Skeins: the dialog's checks, the list written as the
  // core writes it, and a stop that leaves the old file as it was.
  void listOfAllSkeins() {
    TFormExport d;
    QVERIFY(d.SetSuggestedName("x.txt"));
    d.FileNameEdit()->clear();
    QVERIFY(!d.TryAccept());
    QVERIFY(messages_.Any(Q(Msg("MVProvideAFilenameOrCancel"))));
    d.FileNameEdit()->setText(Q(*dir_ / "built/sample.stats"));
    QVERIFY(!d.TryAccept());
    QCOMPARE(d.MinimumFrequencyBox()->minimum(), 1);

    auto a = Open("skeinlist");
    QVERIFY(a);
    TFormSkein& w = *a->Main();
    const std::string tokens = w.Session()->TokensName();
    QSignalSpy listed(&w.Output(), &TOutputCommands::skeinListFinished);
    const std::string out = *dir_ / "all-skeins.txt";
    WhenModal<TFormExport>([&](TFormExport* e) {
      QCOMPARE(e->FileName(), Q(ChangeFileExt(StoredFile().filename, ".txt")));
      e->FileNameEdit()->setText(Q(out));
      e->MinimumFrequencyBox()->setValue(2);
      e->TryAccept();
    });
    w.Dispatch(tag::kListAllSkeins);
    QVERIFY(listed.wait(120000));
    QCOMPARE(listed.first().first().toBool(), true);
    QVERIFY(messages_.Any(Q(MsgFmt("MVSavedOK", out))));

    // The same list from the core on a session of its own.
    {
      TSkeinSession own(tokens);
      QVERIFY(own.BuildMainWords(TMVSkeinSort::sk_alphabetical));
      ExportSkeinList(own.Holder(), *dir_ / "core.txt", 2);
    }
    QCOMPARE(test::ReadBytes(out), test::ReadBytes(*dir_ / "core.txt"));

    // A stop at the job's first yield: nothing written, the old file stays.
    test::WriteBytes(out, "the older list");
    const QThread* gui = QThread::currentThread();
    SetYieldIntervalMs(0);
    test::SetYieldHook([gui] {
      if (QThread::currentThread() != gui) RaiseStopLevel();
    });
    listed.clear();
    messages_.Clear();
    QVERIFY(w.Output().RunSkeinListExport(Q(out), 1));
    QVERIFY(listed.wait(120000));
    test::SetYieldHook({});
    SetYieldIntervalMs(50);
    QCOMPARE(listed.first().first().toBool(), false);
    QCOMPARE(test::ReadBytes(out), std::string("the older list"));
    QVERIFY(messages_.Any("Stopped"));
    QVERIFY(!w.Building());
  }
};

QTEST_MAIN(OutputTest)
#include "output_test.moc"
