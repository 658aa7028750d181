// The photo booth dialog: its table from the registry layer, photo paths
// under the mount root, the photo list and its buttons, the memory image.
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <fstream>

#include "common/registry.h"
#include "lenscape/foto_mat.h"
#include "testsupport/pictures.h"
#include "testsupport/modal_dialogs.h"
#include "testsupport/test_paths.h"

namespace {

// Registry key under which the booth settings are written for the dialog to read.
constexpr const char* kKey = "Software\\Trevalt\\MV618\\Parameters";

// Null when the dialog has no button of that name; Buttons dereferences the result without
// checking.
QPushButton* Button(QWidget& dialog, const char* name) {
    return dialog.findChild<QPushButton*>(name);
}

// Enabled buttons in the order <<, >>, Show, OK, and the default one.
QString Buttons(CFotoMat& d) {
    // For example "previous ok [ok]" means those two are enabled and OK is the default.
    QString state;
    for (const char* name : {"previous", "next", "show", "ok"})
        state += Button(d, name)->isEnabled() ? QString(name) + " " : QString();
    for (const char* name : {"show", "ok", "cancel"})
        if (Button(d, name)->isDefault()) state += QString("[") + name + "]";
    return state;
}

}  // namespace

class FotoMatTest : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::TempDir> home_;
    // Mount root inside the temporary home; photos go under shares_/BOOTH1/FotoDir.
    std::filesystem::path shares_;

    void Put(const char* name, const std::string& value) {
        common::Registry().writeString(kKey, name, value);
    }

    void SavePhoto(const std::string& file, int width, int height) {
        std::filesystem::create_directories(shares_ / "BOOTH1" / "FotoDir");
        QVERIFY(imaging::Save(shares_ / "BOOTH1" / "FotoDir" / file,
                              testsupport::Photo(width, height), imaging::kFormatJpeg, 24, 20));
    }

  private slots:
    void init() {
        // Every test gets a fresh temporary home, set as XDG_CONFIG_HOME, with the mount root
        // written under the key.
        home_ = std::make_unique<testsupport::TempDir>();
        shares_ = home_->path() / "shares";
        qputenv("XDG_CONFIG_HOME", home_->path().c_str());
        Put("MountRoot", shares_.string());
    }

    // Only numbered booths 1, 3 and 7 have a name, and 9 is empty and dropped, so the list has 3
    // entries. Booth 3 has no share or type of its own and gets FotoDir and JPG.
    void boothTable() {
        Put("FotoAutomat1", "BOOTH1");
        Put("Share1", "Bilder");
        Put("BitmapType1", "BMP");
        Put("FotoAutomat3", "booth");
        Put("FotoAutomat7", "BOOTH7");
        Put("FotoAutomat9", "");
        CFotoMat dialog;
        const auto& list = dialog.GetFotoMatList();
        QCOMPARE(list.size(), std::size_t{3});
        QCOMPARE(list[0].host + "|" + list[0].share + "|" + list[0].extension,
                 std::string("BOOTH1|Bilder|BMP"));
        QCOMPARE(list[1].host + "|" + list[1].share + "|" + list[1].extension,
                 std::string("booth|FotoDir|JPG"));
        QCOMPARE(dialog.GetMountRoot(), shares_);

        // The first booth whose name starts the ID, letter case aside.
        QCOMPARE(dialog.FindAutomat("Booth1-000001"), &list[0]);
        // "booth7-000123" finds list[1], because "booth" starts it and comes before "BOOTH7" in
        // the list.
        QCOMPARE(dialog.FindAutomat("booth7-000123"), &list[1]);
        QVERIFY(!dialog.FindAutomat("boot"));
        // The share path uses backslashes and the share name, and LocalPath puts the same parts
        // under the given mount root.
        QCOMPARE(CFotoMat::SharePath(list[2], "booth7-000123"),
                 std::string("\\\\BOOTH7\\FotoDir\\booth7-000123.JPG"));
        QCOMPARE(CFotoMat::LocalPath("/mnt", list[2], "booth7-000123"),
                 std::optional<std::filesystem::path>("/mnt/BOOTH7/FotoDir/booth7-000123.JPG"));
    }

    // Each row must be refused: an ID, share or extension that leads out of the share folder, or
    // an empty share.
    void pathsStayInsideTheShare_data() {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("share");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("id");
        QTest::newRow("up in the ID") << "b" << "s" << "JPG" << "b/../../etc/passwd";
        QTest::newRow("backslash in the ID") << "b" << "s" << "JPG" << "b\\..\\x";
        QTest::newRow("ID is ..") << "b" << "s" << "" << "..";
        QTest::newRow("extension with a slash") << "b" << "s" << "/../x" << "b1";
        QTest::newRow("share is ..") << "b" << ".." << "JPG" << "b1";
        QTest::newRow("empty share") << "b" << "" << "JPG" << "b1";
    }

    void pathsStayInsideTheShare() {
        QFETCH(QString, host);
        QFETCH(QString, share);
        QFETCH(QString, extension);
        QFETCH(QString, id);
        const FotoAutomat automat{host.toStdString(), share.toStdString(), extension.toStdString()};
        QVERIFY(!CFotoMat::LocalPath("/mnt", automat, id.toStdString()));
    }

    // Two photos shown, a broken one and a path out of the share ignored,
    // back to the first with "&<<", Enter confirms it.
    void collectPageAndChoose() {
        Put("FotoAutomat1", "BOOTH1");
        SavePhoto("booth1-1.JPG", 40, 30);
        SavePhoto("booth1-2.JPG", 60, 45);
        {
            // This file exists under a photo name but cannot be decoded as a picture.
            std::ofstream broken(shares_ / "BOOTH1" / "FotoDir" / "booth1-3.JPG");
            broken << "\xFF\xD8\xFF not really";
        }
        CFotoMat dialog;
        QString start, typed, first, second, afterBroken, cleared, back;
        int photosAfterBroken = 0;
        // Runs inside the modal loop once the dialog is shown; the final done(99) ends the loop if
        // Enter did not, so DoModal then fails the comparison instead of hanging.
        testsupport::WhenVisible(&dialog, [&] {
            auto* id = dialog.findChild<QLineEdit*>("photoId");
            start = Buttons(dialog);
            QTest::keyClicks(id, "booth1-1");
            typed = Buttons(dialog);
            QTest::mouseClick(Button(dialog, "show"), Qt::LeftButton);
            first = Buttons(dialog) + id->text();
            QTest::keyClicks(id, "BOOTH1-2");
            // The text field is cleared after each shown photo, so these keys start a new ID.
            QTest::keyClick(id, Qt::Key_Return);  // "&Show" is the default
            second = Buttons(dialog) + QString::number(dialog.GetCurrentIndex());
            for (const char* bad : {"booth1-3", "booth1/../booth1-1"}) {
                id->clear();
                QTest::keyClicks(id, bad);
                QTest::mouseClick(Button(dialog, "show"), Qt::LeftButton);
            }
            photosAfterBroken = dialog.GetPhotoCount();
            afterBroken = id->text();
            id->clear();
            cleared = Buttons(dialog);
            QTest::mouseClick(Button(dialog, "previous"), Qt::LeftButton);
            back = Buttons(dialog) + QString::number(dialog.GetCurrentIndex());
            QTest::keyClick(id, Qt::Key_Return);
            // The share path uses backslashes and the share name, and LocalPath puts the same
            // parts under the given mount root.
            if (dialog.isVisible()) dialog.done(99);
        });
        QCOMPARE(dialog.DoModal(), 1);
        QCOMPARE(start, QString("[cancel]"));
        QCOMPARE(typed, QString("show [show]"));
        QCOMPARE(first, QString("ok [ok]"));
        QCOMPARE(second, QString("previous ok [ok]1"));
        QCOMPARE(photosAfterBroken, 2);
        // A refused ID leaves the text in the field and the photo count at 2.
        QCOMPARE(afterBroken, QString("booth1/../booth1-1"));  // nothing changed
        QCOMPARE(cleared, QString("previous ok [ok]"));
        QCOMPARE(back, QString("next ok [ok]0"));

        // The first photo, as JPEG; a share of its size shrinks it for good.
        QCOMPARE(dialog.SaveBitmapToMemory(kResolutionFull), 1);
        // Reads the pointer anew on each call, because every save replaces the memory buffer.
        const auto bytes = [&] {
            return std::span(dialog.GetBitmapInMemoryPointer(), dialog.GetBitmapInMemorySize());
        };
        QCOMPARE(imaging::ReadInfo(bytes())->format, imaging::kFormatJpeg);
        QCOMPARE(imaging::Decode(bytes()).image().size(), QSize(40, 30));
        QCOMPARE(dialog.SaveBitmapToMemory(kResolutionHalf), 1);
        QCOMPARE(imaging::Decode(bytes()).image().size(), QSize(20, 15));
        QCOMPARE(dialog.SaveBitmapToMemory(kResolutionHalf), 1);
        // Halving compounds on the stored image, and 15 halves to 8, not 7, so the size is rounded
        // rather than truncated.
        QCOMPARE(imaging::Decode(bytes()).image().size(), QSize(10, 8));
        dialog.FreeBitmapInMemory();
        QCOMPARE(dialog.GetBitmapInMemorySize(), 0u);
    }

    void enterWithoutPhotoCancels() {
        CFotoMat dialog;
        testsupport::WhenVisible(&dialog, [&] {
            QTest::keyClick(dialog.findChild<QLineEdit*>("photoId"), Qt::Key_Return);
        });
        // Enter with no ID triggers Cancel, the default button, so DoModal returns 2 and both
        // saves fail for lack of a photo.
        QCOMPARE(dialog.DoModal(), 2);
        QCOMPARE(dialog.SaveBitmapToMemory(kResolutionFull), 0);
        QCOMPARE(dialog.SaveBitmapToFile("x.jpg", imaging::kFormatJpeg, 24, 75), 0);
    }

    void pictureControl() {
        CFotoMatBMP control;
        control.resize(200, 100);
        // Depth 12 and palette flag 3 are refused, and the depth stays at 8.
        QCOMPARE(control.SetBitsPerPixel(12), 0);
        QCOMPARE(control.SetPaletteFlag(3), 0);
        QCOMPARE(control.GetBitsPerPixel(), 8);
        QCOMPARE(control.LoadBitmap(testsupport::Photo(400, 100)), 1);
        QCOMPARE(control.GetBitmap().image().format(), QImage::Format_Indexed8);  // depth 8
        // The 400 x 100 photo fills the 200 x 100 control at its own aspect ratio, giving 200 x
        // 50.
        QCOMPARE(control.PaintRect(), QRect(0, 0, 200, 50));
        QCOMPARE(control.SetBitsPerPixel(24), 1);
        QCOMPARE(control.SetPaletteFlag(1), 1);
        QCOMPARE(control.LoadBitmap(testsupport::Photo(50, 100)), 1);
        QCOMPARE(control.GetBitmap().bitsPerPixel(), 24);
        QCOMPARE(control.PaintRect(), QRect(0, 0, 50, 100));
        control.RemoveBitmap();
        QVERIFY(control.GetBitmap().isNull());
        // A missing file returns 0.
        QCOMPARE(control.LoadBitmapFromFile("/no/such/file.jpg"), 0);
    }
};

QTEST_MAIN(FotoMatTest)
#include "foto_mat_test.moc"
