// The program, editing a lesson by itself until it is killed: recoverydriver APPDIR SCENARIO.
// Edit 0 is saved as SCENARIO; every later edit is left unsaved, and each is reported on
// standard output as "k milliseconds" on the monotonic clock once it is made.
#include <cstdio>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include "common/messageseam.h"
#include "recoveryedits.h"
#include "scenario/list/scnseditor.h"
#include "scenario/list/scnsmodelclass.h"
#include "scenario/list/scnspane.h"
#include "scenario/list/slotdialogs.h"
#include "scenario/media/slotbuilder.h"
#include "shell/loventaapp.h"
#include "shell/mainui.h"
#include "store/settingskeys.h"

namespace {

void edit(ScnsPane *pane, int k)
{
    ScnsModelClass *model = pane->model();
    const RecoveryEdits::Edit kind = RecoveryEdits::editFor(k, model->rowCount());
    const QString name = RecoveryEdits::nameFor(k, kind);
    switch (kind) {
    case RecoveryEdits::Edit::Remove:
        if (auto operation = pane->editor()->begin())
            pane->editor()->removeSlots({0}, QStringLiteral("remove"));
        break;
    case RecoveryEdits::Edit::Rename:
        pane->dialogs()->renameSlotTo(model->index(model->rowCount() - 1, 0), name);
        break;
    case RecoveryEdits::Edit::Append: {
        std::vector<std::unique_ptr<QStandardItem>> added;
        added.push_back(SlotBuilder::titleSlot(name, name));
        if (auto operation = pane->editor()->begin())
            pane->editor()->insertSlots(model->rowCount(), std::move(added), QStringLiteral("add"));
        break;
    }
    }
}

// Milliseconds on the monotonic clock, which every process on the machine shares.
qint64 now()
{
    QElapsedTimer clock;
    clock.start();
    return clock.msecsSinceReference();
}

void report(const char *what)
{
    std::printf("%s %lld\n", what, now());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    setAppIdentity();
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3)
        return 2;
    MessageSeam::setAnswerer([](const MessageRequest &) { return QMessageBox::Ok; });
    MessageSeam::setFileAnswerer([](const FileRequest &) { return QStringList(); });
    LoventaApp loventa(nullptr, args[1]);
    if (loventa.start({}))
        return 3;
    ScnsPane *pane = loventa.ui()->scenario();
    edit(pane, 0);
    if (!loventa.ui()->saveAsScn(args[2]))
        return 4;
    report("saved");
    int k = 0;
    QTimer editing;
    QObject::connect(&editing, &QTimer::timeout, &app, [pane, &k] {
        edit(pane, ++k);
        report(QByteArray::number(k).constData());
    });
    editing.start(25);
    return app.exec();
}
