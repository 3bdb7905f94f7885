// TFormLemmaShower: the lemma forms window, a small tool window beside the
// main window with one list of lines under a header ("Lemma forms" until a
// caller sets its caption). Show Details fills it with a line per chosen
// skein variant and the names of the source texts they occur in.
//
// Lines are shown in the header's columns (a tab in a line moves on to the
// next column). Clicking a header section sorts the lines, the whole line
// being the key whatever the section, letter case ignored: ascending at the
// first click, then the other way at each further click. Its popup has
// "Print" (a print preview; from there to a printer or a PDF file),
// "Print to PDF..." and "Copy" (every line followed by CR LF, on the
// clipboard). Printing uses the text settings' print font at their size,
// but not below 8 points.
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <utility>
#include <vector>

class QMenu;
class QPrinter;
class QTreeView;

namespace skein::app {

class TLemmaLinesModel;

class TFormLemmaShower : public QWidget {
  Q_OBJECT

 public:
  explicit TFormLemmaShower(QWidget* parent = nullptr);

  // Replaces the header: one section per (text, width in pixels); the last
  // one takes the rest of the list's width.
  void SetTheHeaders(const std::vector<std::pair<QString, int>>& headers);
  QStringList HeaderTexts() const;

  void ClearLines();
  void AddLines(const QStringList& lines);
  QStringList Lines() const;

  // The sort a click on a header section asks for.
  void SortLines(bool ascending);
  void CopyToClipboard() const;
  // The lines as the printed pages show them.
  void PrintTo(QPrinter* printer) const;
  // Writes the pages to a PDF file; false when it cannot be written.
  bool PrintToPdf(const QString& file) const;
  // Opens the print preview (modal; Print in it goes on to a printer or a
  // PDF file).
  void PrintPreview();

  QMenu* Popup() const { return popup_; }
  QTreeView* List() const { return list_; }

 private:
  void HeaderClicked(int section);
  void ChoosePdfFile();

  TLemmaLinesModel* model_;
  QTreeView* list_;
  QMenu* popup_;
  bool next_ascending_ = true;
};

}  // namespace skein::app
