#pragma once
// SGVidros: a system the chooser lists that cannot be started. The driver
// has no start of its own, so choosing it raises the base's EAbstractError
// ("Abstract Error"), which the chooser reports as any other failure before
// it offers the list again.

#include "converter/engine/UDriver.h"

class TDriverSGVidros : public TDriver {
public:
    ~TDriverSGVidros() override;
};
