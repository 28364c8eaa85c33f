#include "converter/sources/files/UImportSubGruposVedas.h"

#include "converter/engine/UGrupoProdutoVorn.h"
#include "converter/engine/ULimpeza.h"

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

void TImportSubGruposVedas::Limpar() {
    TImportSubGrupos::Limpar();
    ULimpeza::Executa(*ConexaoDestino, {"DELETE FROM TEstGrupo"});
}
