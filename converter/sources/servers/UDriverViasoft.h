#pragma once
// Viasoft: a system the chooser lists without any import. Its start opens
// no source and registers nothing: the main window opens with an empty
// "Cadastros" tab.

#include "converter/engine/UDriver.h"

class TDriverViasoft : public TDriver {
public:
    void Inicializar() override;
};
