#pragma once

// A text picture of a laid-out widget tree for tests and for looking at a frame by hand: one line
// per widget, indented by depth, with its type, tag, rectangle, visibility, enabled flag and, where
// it has them, its colour and text. A collapsed widget shows without a rectangle and without its
// children. Reads the layout of the last prepass.
//
//   SBorder [10,20 300x120] Visible enabled color=(0.02,0.03,0.03,0.62)
//     STextBlock tag=Title [20,30 120x18] Visible enabled color=(1.00,1.00,1.00,1.00) text="Cuaderno"

#include "Platform/UI/Geometry.h"

#include <memory>
#include <string>

class SWidget;

namespace VlWidgetDump
{
std::string DumpTree(const std::shared_ptr<SWidget>& Root, const FGeometry& RootGeometry);
// The whole game viewport of the application.
std::string DumpViewport();
} // namespace VlWidgetDump
