#include "CROSSEND.h"

namespace velmorad::screens {

CEnd::CEnd() : ScreenWindow({kName, "", {1020, 1425, 7305, 5490}}) {}

}  // namespace velmorad::screens
