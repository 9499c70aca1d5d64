// Entity base classes: directory-entry record, writer protocol and handles.
#include "iges_entity.h"

#include <gtest/gtest.h>
