#pragma once

#include <QWidget>

namespace velmora {

class ParagraphLabel;

namespace OnboardingPages {

// A page's frame: a column of the given spacing, padded 8 above and below; the caller adds its
// children and then a stretch.
QWidget* page(int spacing, QWidget* parent);
// Caption above title, as the three later pages open.
QWidget* header(const QString& caption, const QString& title, QWidget* parent);
// A wrapped text in the CJK face of `size` in the dossier ink, `lineSpacing` between its lines.
ParagraphLabel* paragraph(const QString& text, double size, double lineSpacing, QWidget* parent);

QWidget* intro(QWidget* parent);
QWidget* sanConcept(QWidget* parent);

// The permissions page; the notifications card's action is `notificationAction`.
QWidget* permissions(QWidget* notificationAction, QWidget* parent);
// The "已授权" mark of the notifications card.
QWidget* grantedMark(QWidget* parent);

// The monitor page around the list editor.
QWidget* monitor(QWidget* editor, QWidget* parent);

} // namespace OnboardingPages

} // namespace velmora
