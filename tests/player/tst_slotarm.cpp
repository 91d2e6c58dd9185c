#include <QBuffer>
#include <QImage>
#include <QStandardItemModel>
#include <QtTest>

#include "player/picturesource.h"
#include "player/slotarm.h"
#include "testmain.h"

namespace {

QByteArray png(const QColor &colour)
{
    QImage image(32, 24, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

// The arm on its own, without a window: which picture it takes for the item it holds.
class TestSlotArm : public QObject
{
    Q_OBJECT

private slots:
    void pictureOfAnItemLetGoIsNotTaken_data();
    void pictureOfAnItemLetGoIsNotTaken();
};

void TestSlotArm::pictureOfAnItemLetGoIsNotTaken_data()
{
    QTest::addColumn<bool>("dropFirst");
    QTest::newRow("the next picture armed at once") << false;
    QTest::newRow("the first let go, then the next armed") << true;
}

// The first item's picture is still being decoded when the next item is armed: the arm is ready
// only with the next item's own picture.
void TestSlotArm::pictureOfAnItemLetGoIsNotTaken()
{
    QFETCH(bool, dropFirst);
    QStandardItemModel model;
    model.appendRow(new QStandardItem(QStringLiteral("red")));
    model.appendRow(new QStandardItem(QStringLiteral("blue")));
    SlotArm arm;
    QList<QColor> readyWith;
    connect(&arm, &SlotArm::changed, &arm, [&] {
        if (arm.state() == SlotArm::State::Ready && arm.hasPicture())
            readyWith << QColor(arm.picture().toImage().pixel(0, 0));
    });
    const QSize box(320, 240);
    arm.beginPicture(model.index(0, 0), PictureSource::fromData(png(Qt::red)), box);
    if (dropFirst)
        arm.drop();
    arm.beginPicture(model.index(1, 0), PictureSource::fromData(png(Qt::blue)), box);
    QTRY_COMPARE(arm.state(), SlotArm::State::Ready);
    QCOMPARE(readyWith, QList<QColor>{QColor(Qt::blue)});
    QCOMPARE(arm.index(), QPersistentModelIndex(model.index(1, 0)));
}

LOVENTA_TEST_MAIN(TestSlotArm)
#include "tst_slotarm.moc"
