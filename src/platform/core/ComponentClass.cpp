/*
 * Numbers component classes from 1; 0 marks one not yet numbered.
 */
#include "platform/core/ComponentClass.h"

namespace eng {

uint32_t ComponentClass::Id() const {
    static uint32_t last = 0;
    if (id == 0) {
        id = ++last;
    }
    return id;
}

}  // namespace eng
