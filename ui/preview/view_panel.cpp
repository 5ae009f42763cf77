#include "view_panel.h"

#include <iterator>
#include <utility>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "mesh_view.h"

namespace tesslar::ui {

ViewPanel::ViewPanel(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // A window with an OpenGL widget on a platform without OpenGL cannot even be shown.
  if (!MeshView::Available()) {
    auto* missing = new QLabel(tr("Keine 3D-Ansicht: OpenGL ist hier nicht verfügbar"), this);
    missing->setObjectName(QStringLiteral("lblNoView"));
    missing->setAlignment(Qt::AlignCenter);
    layout->addWidget(missing, 1);
    return;
  }
  viwAnsicht = new MeshView(this);
  viwAnsicht->setObjectName(QStringLiteral("viwAnsicht"));
  auto* buttons = new QHBoxLayout;
  const auto add = [&](const QString& text, const char* name, auto action) {
    auto* button = new QPushButton(text, this);
    button->setObjectName(QLatin1String(name));
    connect(button, &QPushButton::clicked, this, action);
    buttons->addWidget(button);
  };
  add(tr("Einpassen"), "cmdFit", [this] { viwAnsicht->Fit(); });
  struct Side {
    QString text;
    const char* name;
    StandardView view;
  };
  const Side sides[] = {{tr("Vorne"), "cmdFront", StandardView::Front},
                        {tr("Hinten"), "cmdBack", StandardView::Back},
                        {tr("Links"), "cmdLeft", StandardView::Left},
                        {tr("Rechts"), "cmdRight", StandardView::Right},
                        {tr("Oben"), "cmdTop", StandardView::Top},
                        {tr("Unten"), "cmdBottom", StandardView::Bottom},
                        {tr("Iso"), "cmdIso", StandardView::Iso}};
  for (const Side& side : sides) {
    add(side.text, side.name, [this, view = side.view] { viwAnsicht->ShowStandard(view); });
  }
  buttons->addStretch();
  layout->addWidget(viwAnsicht, 1);
  layout->addLayout(buttons);
}

void ViewPanel::ShowTriangles(std::shared_ptr<const TriangleStore> triangles,
                              const SceneOptions& placement) {
  if (viwAnsicht != nullptr) {
    viwAnsicht->ShowTriangles(std::move(triangles), placement);
  }
}

}  // namespace tesslar::ui
