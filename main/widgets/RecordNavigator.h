// The record navigator under a data grid: a row of flat text buttons (first, prior, next, last,
// insert, delete, edit, post, cancel) with their German hints and object names "NavFirst"...
// The caller picks the buttons and connects them; the row only lays them out.
#pragma once

#include <initializer_list>
#include <vector>

class QBoxLayout;
class QToolButton;
class QWidget;

enum class TNavButton { First, Prior, Next, Last, Insert, Delete, Edit, Post, Cancel };

// Adds the buttons, children of parent, to bar in the order given, then a stretch; returns them
// in that order.
std::vector<QToolButton*> AddRecordNavigator(QBoxLayout* bar, QWidget* parent,
                                             std::initializer_list<TNavButton> buttons);
