/*
 * Builds one user record of the reader class per source row, fills it through LeRegistro and saves
 * it; a std::exception from the save goes to RecusaRegistro.
 */
#include "converter/engine/UImportUsuarios.h"

#include "converter/engine/ULeitorImportacao.h"
#include "converter/engine/URecusaLinha.h"
#include "foundation/UUsuario.h"

#include <memory>

std::vector<std::string> TImportUsuarios::ComandosLimpeza() const {
    // None of these deletes has a WHERE, so each one empties its whole table, whoever wrote the
    // rows.
    return {"DELETE FROM TGerAcesso",         "DELETE FROM TGerAutonomias",   "DELETE FROM TGerUsuario",
            "DELETE FROM TPDVFuncoesUsuario", "DELETE FROM TPDVFinalizadora", "DELETE FROM TPdvTeclas",
            "DELETE FROM TGERMODULOLIBERADO"};
}

void TImportUsuarios::ImportarRegistro(TMemDataSet& dataSet) {
    auto usuario = ULeitorImportacao::Cria<TUsuario>(ClasseLeitor, "usuários");
    LeRegistro("Usuário: ", [&] { return std::to_string(usuario->IdUsuario); }, [&] { usuario->LoadFromDataSet(dataSet); });
    try {
        usuario->Save();
    } catch (const std::exception& e) {
        RecusaRegistro("Usuário: ", std::to_string(usuario->IdUsuario), e);
    }
}
