#pragma once
#include <QString>
#include <functional>

class QWidget;

// Brings forward, in turn, every page of every tab control of the window, nested ones with the
// pages that hold them, and calls visit with the page's path of captions ("接触式IC卡 / SLE4442")
// and the tab an operator brings it forward with.
void forEveryPage(QWidget* window, const std::function<void(const QString& path, QWidget* tab)>& visit);
