#pragma once
// The clients import: each source row becomes an ERP client through the
// implementation's reader (a descendant of the ERP client). A client that
// fails validation is saved once more without its identity document and
// state registration, the fields that most often fail; what still fails is
// reported as "Cliente: <id> Mensagem: <message>".

#include "converter/engine/URotinaImportacao.h"

#include <string>
#include <vector>

class TImportClientes : public TRotinaImportacao {
    ROTINA_IMPORTACAO(TImportClientes)
public:
    using TRotinaImportacao::TRotinaImportacao;

    static std::string Descricao() { return "Clientes"; }
    // "DELETE FROM TGerPessoa".
    std::vector<std::string> ComandosLimpeza() const override;
    // The acquirers the receivables' import copies name clients.
    std::vector<ULimpeza::TDependencia> DependenciasLimpeza() const override;
    void ImportarRegistro(TMemDataSet& dataSet) override;
};
