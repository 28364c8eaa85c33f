#pragma once
// The receivables import: each source row becomes one receivable document
// with its instalments through the implementation's reader, made by the
// reader class's own CreateOrigem. A row whose save fails is reported as
// "Cliente: <client id> Mensagem: <message>".

#include "converter/engine/URotinaImportacao.h"

#include <string>
#include <vector>

class TImportReceber : public TRotinaImportacao {
    ROTINA_IMPORTACAO(TImportReceber)
public:
    using TRotinaImportacao::TRotinaImportacao;

    static std::string Descricao() { return "Contas a Receber"; }
    // The receivables' clean-up; the document and instalment ids start at 1
    // again.
    std::vector<std::string> ComandosLimpeza() const override;
    std::string TabelaImportada() const override { return "TRecDocumento"; }
    void ImportarRegistro(TMemDataSet& dataSet) override;
};
