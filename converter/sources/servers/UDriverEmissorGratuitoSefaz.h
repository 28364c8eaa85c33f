#pragma once
// Emissor Gratuito SEFAZ: a system the chooser lists without any import. Its start opens
// no source and registers nothing: the main window opens with an empty
// "Cadastros" tab.

#include "converter/engine/UDriver.h"

class TDriverEmissorGratuitoSefaz : public TDriver {
public:
    void Inicializar() override;
};
