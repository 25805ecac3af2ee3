// The command line's rows carry no effects or watermarks: it has no options for them, and its
// files' records start empty. Drawing is never asked for, so the frame renderer and the GUI
// libraries it needs stay out of this program.
#include <stdexcept>

#include "app/RowEdits.h"

namespace zanto::app {

void RenderRowEdits(platform::TBitmap24&, const tools::TRenderValues&, int) {
  throw std::logic_error("zanto-convert does not draw effects or watermarks");
}

}  // namespace zanto::app
