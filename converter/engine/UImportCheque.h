#pragma once
// The cheques import: each source row becomes one cheque through the
// implementation's reader, made by the reader class's own CreateOrigem. A
// row whose save fails is reported as "Cheque: <holder's name> Mensagem:
// <message>".

#include "converter/engine/URotinaImportacao.h"

#include <string>
#include <vector>

class TImportCheque : public TRotinaImportacao {
    ROTINA_IMPORTACAO(TImportCheque)
public:
    using TRotinaImportacao::TRotinaImportacao;

    static std::string Descricao() { return "Cheque"; }
    // "DELETE FROM TRECCHEQUE".
    std::vector<std::string> ComandosLimpeza() const override;
    void ImportarRegistro(TMemDataSet& dataSet) override;
};
