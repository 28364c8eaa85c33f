#pragma once
// The data module's side that the user sees, in the program's windows: the
// platform's error box when no ini file is found, Veredor's message dialog
// for its other messages, the data module's AppException as the handler of
// failures raised in event handlers, and the busy cursor.

#include "converter/engine/UDataModule.h"

class TDataModuleTela : public IInterfaceDM {
public:
    void ErroFatal(const std::string& Texto) override;
    void Mensagem(const std::string& Texto, int Tipo) override;
    void Instala(TMainDM& DM) override;
    void Remove() override;

    // Made the data module's interface (before the data module is made).
    static void InstalaNoDataModule();
};
