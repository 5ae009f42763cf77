// The preview's view never goes black: through GO on one part and on another while its
// render goes on, materials for each body, size edits and a render to its end, and in a
// context of its own made anew, the view's framebuffer shows the part after each step.
// With a stand-in povray on PATH that takes a moment. Needs an OpenGL display (the test
// runs under xvfb-run where it is installed).

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine_test_support.h"
#include "file_list.h"
#include "find_control.h"
#include "frm_haupt.h"
#include "frm_vorschau.h"
#include "mesh_view.h"
#include "modal_answerer.h"
#include "qt_files.h"
#include "tesslar/conversion_run.h"

using tesslar::ui::MeshView;
using tesslar::ui::testing::ChooseFile;
using tesslar::ui::testing::FindControl;
using tesslar::ui::testing::ModalAnswerer;
using tesslar::ui::testing::WriteFile;

namespace {

// Whether the view's framebuffer shows a part: not mostly black, and the middle of the
// picture, where the fitted camera looks at the part, apart from its corner, where the
// surroundings are.
bool ShowsPart(MeshView& view) {
  const QImage picture = view.grabFramebuffer();
  if (picture.isNull()) return false;
  long black = 0;
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) black += qGray(picture.pixel(x, y)) < 8;
  }
  const QRgb middle = picture.pixel(picture.width() / 2, picture.height() / 2);
  const QRgb corner = picture.pixel(2, 2);
  const int apart =
      std::max({std::abs(qRed(middle) - qRed(corner)), std::abs(qGreen(middle) - qGreen(corner)),
                std::abs(qBlue(middle) - qBlue(corner))});
  qInfo("black %.2f, middle and corner apart by %d",
        static_cast<double>(black) / (picture.width() * picture.height()), apart);
  return 2 * black < picture.width() * picture.height() && apart > 40;
}

void SelectOnly(tesslar::ui::FileList* list, const QString& name) {
  list->clearSelection();
  list->findItems(name, Qt::MatchExactly).value(0)->setSelected(true);
}

}  // namespace

class ViewStaysDrawn : public QObject {
  Q_OBJECT

 private slots:
  void ViewShowsThePartAfterEachStep();
  void ViewDrawsAgainInANewContext();
};

void ViewStaysDrawn::ViewShowsThePartAfterEachStep() {
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  for (const char* sub : {"bin", "plain"}) QVERIFY(QDir(dir.path()).mkdir(sub));
  const QString plain = dir.path() + "/plain/";
  QImage picture(64, 48, QImage::Format_RGB32);
  picture.fill(Qt::red);
  QVERIFY(picture.save(dir.path() + "/picture.png"));
  const QByteArray path = qgetenv("PATH");
  qputenv("TESSLAR_TEST_PICTURE", QFile::encodeName(dir.path() + "/picture.png"));
  qputenv("PATH", QFile::encodeName(dir.path() + "/bin") + ":/usr/bin:/bin");
  // A render that goes on for a moment, then writes the picture where +O says.
  const QString povray = dir.path() + "/bin/povray";
  QVERIFY(WriteFile(povray,
                    "#!/bin/sh\n"
                    "for a; do case \"$a\" in +O*) out=\"${a#+O}\";; esac; done\n"
                    "sleep 1\n"
                    "cp \"$TESSLAR_TEST_PICTURE\" \"$out\"\n"));
  QVERIFY(QFile::setPermissions(povray, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  tesslar::testing::WriteFile((plain + "block.stl").toStdString(),
                              tesslar::testing::BoxStl({0, 0, 0}, {40, 10, 25}));
  // Two bodies, one on the other.
  std::string top = tesslar::testing::BoxStl({0, 12, 0}, {30, 30, 20});
  for (std::size_t at = top.find("solid box"); at != std::string::npos;
       at = top.find("solid box")) {
    top.replace(at, 9, "solid top");
  }
  tesslar::testing::WriteFile((plain + "stack.stl").toStdString(),
                              tesslar::testing::BoxStl({0, 0, 0}, {30, 12, 20}) + top);

  const QString previous = QDir::currentPath();
  QVERIFY(QDir::setCurrent(plain));
  auto main = std::make_unique<frmHaupt>();
  QDir::setCurrent(previous);
  main->show();
  QVERIFY(QTest::qWaitForWindowExposed(main.get()));
  ModalAnswerer answerer([&](QWidget* modal, int earlier) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    if (dialog == nullptr) return modal->close(), void();
    ChooseFile(dialog, plain + QStringLiteral("scene%1.pov").arg(earlier));
  });
  auto* filIn = FindControl<tesslar::ui::FileList>(main.get(), "filIn");
  auto* cmdGo = FindControl<QPushButton>(main.get(), "cmdGo");

  SelectOnly(filIn, "block.stl");
  QTest::mouseClick(cmdGo, Qt::LeftButton);
  auto* preview = main->findChild<frmVorschau*>();
  QVERIFY(preview != nullptr);
  auto* view = preview->findChild<MeshView*>(QStringLiteral("viwAnsicht"));
  if (view == nullptr) QSKIP("no OpenGL: the test needs a display with OpenGL (xvfb-run)");
  QVERIFY(QTest::qWaitForWindowExposed(preview));
  QVERIFY2(ShowsPart(*view), "after GO");

  // Another part while the first one's render goes on.
  QVERIFY(preview->findChild<QProcess*>() != nullptr);
  SelectOnly(filIn, "stack.stl");
  QTest::mouseClick(cmdGo, Qt::LeftButton);
  QVERIFY(view->shownExtents().max[1] > 25);
  QVERIFY2(ShowsPart(*view), "after GO on another part, its render going on");

  // Brass and rubber for the two bodies, in the studio, rendered.
  FindControl<QComboBox>(preview, "cboLook")
      ->setCurrentIndex(FindControl<QComboBox>(preview, "cboLook")
                            ->findData(static_cast<int>(tesslar::SceneLook::Studio)));
  auto* tblMaterials = FindControl<QTableWidget>(preview, "tblMaterials");
  QCOMPARE(tblMaterials->rowCount(), 2);
  const tesslar::Material chosen[] = {tesslar::Material::Brass, tesslar::Material::Rubber};
  for (int row = 0; row < 2; ++row) {
    auto* box = static_cast<QComboBox*>(tblMaterials->cellWidget(row, 1));
    box->setCurrentIndex(box->findData(static_cast<int>(chosen[row])));
  }
  QSignalSpy ended(preview, &frmVorschau::RenderEnded);
  FindControl<QPushButton>(preview, "cmdRender")->click();
  QCOMPARE(view->look(), tesslar::SceneLook::Studio);
  QVERIFY2(ShowsPart(*view), "with a material for each body");

  // Other sizes: the view takes their aspect.
  FindControl<QSpinBox>(preview, "spnWidth")->setValue(500);
  FindControl<QSpinBox>(preview, "spnHeight")->setValue(420);
  QTRY_COMPARE(view->width() * 420 / 500, view->height());
  QVERIFY2(ShowsPart(*view), "after the size edits");
  FindControl<QSpinBox>(preview, "spnWidth")->setValue(640);
  QTRY_COMPARE(view->width() * 420 / 640, view->height());
  QVERIFY2(ShowsPart(*view), "after another size edit");

  // A render to its end.
  ended.clear();
  FindControl<QPushButton>(preview, "cmdRender")->click();
  QVERIFY(ended.wait(20000));
  QVERIFY2(ShowsPart(*view), "after the render");

  main.reset();
  qputenv("PATH", path);
}

// A view moved to another window gets a new context: what lived in the old one is made
// anew, and the view draws the same picture in it.
void ViewStaysDrawn::ViewDrawsAgainInANewContext() {
  tesslar::testing::TempDir dir;
  tesslar::testing::WriteFile(dir / "block.stl", tesslar::testing::BoxStl({0, 0, 0}, {40, 10, 25}));
  tesslar::RunSettings settings;
  settings.collectExtents = true;
  settings.keepTriangles = true;
  tesslar::testing::RecordingObserver observer(dir / "scene.pov");
  const tesslar::RunOutcome outcome =
      tesslar::ConversionRun(tesslar::RunEnvironment::System(), settings)
          .Execute(dir.path(), {"block.stl"}, observer);
  QCOMPARE(outcome.status, tesslar::RunOutcome::Status::Completed);

  QWidget first;
  QWidget second;
  for (QWidget* window : {&first, &second}) {
    window->resize(320, 240);
    window->setLayout(new QVBoxLayout);
    window->layout()->setContentsMargins(0, 0, 0, 0);
  }
  auto* view = new MeshView(&first);
  first.layout()->addWidget(view);
  first.show();
  QVERIFY(QTest::qWaitForWindowExposed(&first));
  if (view->context() == nullptr || !view->context()->isValid()) {
    QSKIP("no OpenGL context: the test needs a display with OpenGL (xvfb-run)");
  }
  tesslar::SceneOptions options;
  options.look = tesslar::SceneLook::Studio;
  options.material = tesslar::Material::Brass;
  view->ShowTriangles(outcome.triangles, {});
  view->SetLook(options, outcome.scene);
  view->WaitForCopies();
  const QImage before = view->grabFramebuffer();
  QVERIFY(ShowsPart(*view));

  second.layout()->addWidget(view);
  second.show();
  QVERIFY(QTest::qWaitForWindowExposed(&second));
  const QImage after = view->grabFramebuffer();
  QCOMPARE(after.size(), before.size());
  QVERIFY(after == before);
}

QTEST_MAIN(ViewStaysDrawn)
#include "view_stays_drawn_test.moc"
