/*
 * Writes the one fixed group before the sub-groups import and adds the groups to its cleanup.
 */
#include "converter/sources/files/UImportSubGruposVedas.h"

#include "converter/engine/UGrupoProdutoVorn.h"

#include <memory>

void TImportSubGruposVedas::Iniciar() {
    auto grupo = UGrupoProdutoVorn::TGrupo::Create();
    grupo->Usuario = "IMPLANTACAO";
    grupo->IdTipo = 1;
    grupo->Tipo = "REV";
    grupo->IdGrupo = 1;
    grupo->Descricao = "GRUPO";
    grupo->Save();
}

std::vector<std::string> TImportSubGruposVedas::ComandosLimpeza() const {
    std::vector<std::string> comandos = TImportSubGrupos::ComandosLimpeza();
    // Goes last, after the inherited commands have deleted the sub-groups that point to groups.
    comandos.push_back("DELETE FROM TEstGrupo");
    return comandos;
}
