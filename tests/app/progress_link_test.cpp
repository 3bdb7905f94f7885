// The progress object's destinations in the window: reports made on a job's
// thread reach the GUI thread in order, many reports in one hand-over, and a
// report made on the GUI thread afterwards is never overwritten by an older
// one still on its way. The job runner: a stop level per job, exceptions
// and warnings handed to `done`.
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <atomic>
#include <thread>

#include "app/centred_message.h"
#include "app/gui_progress.h"
#include "app/job_runner.h"
#include "app/main_window/status_bar.h"
#include "app/message_routine.h"
#include "app/window_front_end.h"
#include "app/windows/progress_window.h"
#include "runtime/progress.h"

using namespace skein;
using namespace skein::app;

class ProgressLinkTest : public QObject {
  Q_OBJECT

 private slots:
  // A job's reports: show, figures, hide, show again; delivered in order
  // with the latest figures, in one queued hand-over.
  void reportsFromAJobArriveInOrder() {
    TGuiProgressLink link;
    TProgressClass progress;
    progress.SetControllerLink(&link);
    QStringList events;
    connect(&link, &TGuiProgressLink::showRequested, this,
            [&](int x, int y) { events << QString("show %1,%2").arg(x).arg(y); });
    connect(&link, &TGuiProgressLink::hideRequested, this, [&] { events << "hide"; });
    TProgressRecord last{};
    int records = 0;
    connect(&link, &TGuiProgressLink::recordChanged, this, [&](const TProgressRecord& r) {
      last = r;
      ++records;
    });
    std::thread job([&] {
      progress.ClearAllAndShow(TCentre{300, 200}, sot_controller);
      for (int i = 1; i <= 100; ++i) progress.ThisPercent(i);
      progress.ProgressShortMessage("the last word");
      progress.Hide();
      progress.Show(sot_controller);
      progress.OverallPercent(40);
    });
    job.join();
    QVERIFY(events.isEmpty());  // nothing reached the GUI thread yet
    QCoreApplication::processEvents();
    QCOMPARE(events.size(), 3);
    QVERIFY(events[0].startsWith("show"));
    QCOMPARE(events[1], QString("hide"));
    QVERIFY(events[2].startsWith("show"));
    QCOMPARE(records, 1);
    QCOMPARE(tProgressParams::IntAt(last.data(), tProgressParams::kThisPercentOffset), 100);
    QCOMPARE(tProgressParams::IntAt(last.data(), tProgressParams::kOverallPercentOffset), 40);
    QCOMPARE(tProgressParams::IntAt(last.data(), tProgressParams::kCentreXOffset), 300);
    QCOMPARE(QString::fromStdU16String(
                 tProgressParams::MessageAt(last.data(), tProgressParams::kShortMessageOffset)),
             QString("the last word"));
  }

  // The status bar: a job's text still on its way does not overwrite what
  // the GUI thread writes after the job.
  void statusTextsKeepTheirOrder() {
    TGuiStatusSink sink;
    TSkeinStatusBar bar;
    connect(&sink, &TGuiStatusSink::panelText, &bar, &TSkeinStatusBar::SetPanelText);
    std::thread job([&] {
      sink.SetPanelText(2, "working");
      sink.SetPanelText(0, "50%");
    });
    job.join();
    sink.SetPanelText(2, "done");  // the GUI thread, after the job
    QCOMPARE(bar.PanelText(2), QString("done"));
    QCOMPARE(bar.PanelText(0), QString("50%"));
    QCoreApplication::processEvents();
    QCOMPARE(bar.PanelText(2), QString("done"));
  }

  // The progress window follows the link: shown centred on the given point,
  // its bars and messages from the record, hidden on request; Esc is Stop.
  void progressWindowFollowsTheLink() {
    TGuiProgressLink link;
    TProgressWindow window;
    window.Attach(&link);
    QSignalSpy stops(&window, &TProgressWindow::stopPressed);
    TProgressClass progress;
    progress.SetControllerLink(&link);
    progress.ClearAllAndShow(TCentre{400, 300}, sot_controller);
    progress.ThisPercent(30);
    progress.ProgressLongMessage("computing relationships");
    QVERIFY(window.isVisible());
    QCOMPARE(window.ThisPercent(), 30);
    QCOMPARE(window.LongMessage(), QString("computing relationships"));
    QCOMPARE(window.pos(), QPoint(400 - window.width() / 2, 300 - window.height() / 2));
    QTest::keyClick(&window, Qt::Key_Escape);
    QCOMPARE(stops.count(), 1);
    QVERIFY(window.isVisible());
    progress.Hide();
    QVERIFY(!window.isVisible());
  }

  // The runtime's message dialog asked from a job: shown on the GUI thread,
  // the answer back to the job; a job stopped at level 2 takes the
  // unattended answer without waiting, and nothing is shown.
  void messagesFromAJob() {
    std::vector<TMessageRequest> shown;
    bool on_gui_thread = false;
    SetMessageRecorder([&](const TMessageRequest& r) {
      shown.push_back(r);
      on_gui_thread = QThread::currentThread() == qApp->thread();
      return QMessageBox::Yes;
    });
    TWindowFrontEnd front_end(nullptr, nullptr);
    TFrontEnd* before = SetFrontEnd(&front_end);
    TMessageDlgRequest q;
    q.type = TMsgDlgType::confirmation;
    q.text = "go on?";
    q.buttons = mbYes | mbNo | mbHelp;
    q.help_topic = 5210;
    q.unattended = TModalResult::no;
    TJobRunner runner;
    TModalResult answer = TModalResult::cancel;
    QVERIFY(runner.Start(
        "ask", [&] { answer = FormCentredMessageDlg(q); }, nullptr));
    runner.WaitUntilIdle();
    QCOMPARE(answer, TModalResult::yes);
    QCOMPARE(shown.size(), size_t{1});
    QVERIFY(on_gui_thread);
    QCOMPARE(shown[0].kind, TMessageKind::question);
    QCOMPARE(shown[0].text, QString("go on?"));
    QCOMPARE(shown[0].buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(shown[0].default_button, QMessageBox::No);
    QCOMPARE(shown[0].help_topic, 5210);

    QVERIFY(runner.Start(
        "ask when stopped",
        [&] {
          while (CurrentStop().Level() < 2) std::this_thread::yield();
          answer = FormCentredMessageDlg(q);
        },
        nullptr));
    runner.RaiseStop();
    runner.RaiseStop();
    runner.WaitUntilIdle();
    QCoreApplication::processEvents();
    QCOMPARE(answer, TModalResult::no);
    QCOMPARE(shown.size(), size_t{1});
    SetFrontEnd(before);
    SetMessageRecorder({});
  }

  // Jobs: one at a time, each with its own stop level unless it goes on
  // with the last one's; exceptions and collected warnings reach `done`.
  void jobRunner() {
    TJobRunner runner;
    std::atomic<bool> release{false};
    std::atomic<int> seen_level{-1};
    TJobOutcome outcome;
    bool done = false;
    QVERIFY(runner.Start(
        "first",
        [&] {
          while (!release) std::this_thread::yield();
          seen_level = CurrentStop().Level();
          runner.CollectWarning("Error", "a warning from the job");
          throw ENeedsStep(TSkeinStep::skeins, "c.tokens", "the skeins are not built");
        },
        [&](const TJobOutcome& o) {
          outcome = o;
          done = true;
        }));
    QVERIFY(runner.Busy());
    QVERIFY(!runner.Start(
        "second", [] {}, nullptr));  // refused, not queued
    for (int i = 0; i < 5; ++i) runner.RaiseStop();
    QCOMPARE(runner.StopLevel(), 3);
    release = true;
    runner.WaitUntilIdle();
    QVERIFY(done);
    QCOMPARE(seen_level.load(), 3);
    QVERIFY(!outcome.ok);
    QVERIFY(outcome.needs.has_value());
    QCOMPARE(*outcome.needs, TSkeinStep::skeins);
    QCOMPARE(outcome.stop_level, 3);
    QCOMPARE(outcome.warnings.size(), size_t{1});
    QCOMPARE(outcome.warnings[0], std::string("Error: a warning from the job"));
    // A warning on the GUI thread is not collected.
    QVERIFY(!runner.CollectWarning("Error", "shown at once"));

    // The next job starts at level 0; one that goes on keeps the level.
    QVERIFY(runner.Start(
        "third", [&] { seen_level = CurrentStop().Level(); }, nullptr));
    runner.WaitUntilIdle();
    QCOMPARE(seen_level.load(), 0);
    runner.RaiseStop();
    QVERIFY(runner.Start(
        "fourth", [&] { seen_level = CurrentStop().Level(); }, nullptr, false));
    runner.WaitUntilIdle();
    QCOMPARE(seen_level.load(), 1);
  }
};

QTEST_MAIN(ProgressLinkTest)
#include "progress_link_test.moc"
