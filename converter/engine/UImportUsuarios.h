#pragma once
// The users import: each source row becomes an ERP user through the
// implementation's reader (a descendant of the user record); a row whose
// save fails is reported as "Usuário: <id> Mensagem: <message>".

#include "converter/engine/URotinaImportacao.h"

#include <string>
#include <vector>

class TImportUsuarios : public TRotinaImportacao {
    ROTINA_IMPORTACAO(TImportUsuarios)
public:
    using TRotinaImportacao::TRotinaImportacao;
    static std::string Descricao() { return "Usuarios"; }
    // The users with their access rights, cash-register functions, keys
    // and licensed modules.
    std::vector<std::string> ComandosLimpeza() const override;
    void ImportarRegistro(TMemDataSet& dataSet) override;
};
