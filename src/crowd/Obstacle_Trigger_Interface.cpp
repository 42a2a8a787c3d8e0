#include "crowd/Obstacle_Trigger_Interface.h"
