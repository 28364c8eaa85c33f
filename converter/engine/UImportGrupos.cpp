#include "converter/engine/UImportGrupos.h"

#include "converter/engine/UClasseProdutoVorn.h"
#include "converter/engine/UGrupoProdutoVorn.h"
#include "converter/engine/ULeitorImportacao.h"
#include "converter/engine/ULimpeza.h"
#include "converter/engine/UMarcaVorn.h"

#include <memory>

using UGrupoProdutoVorn::TGrupo;
using UGrupoProdutoVorn::TSubGrupo;
using UMarcaVorn::TMarca;
using UClasseProdutoVorn::TClasseProduto;

void TImportGrupos::Limpar() { UGrupoProdutoVorn::LimpaGrupos(*ConexaoDestino); }

void TImportGrupos::ImportarRegistro(TMemDataSet& dataSet) {
    auto grupo = ULeitorImportacao::Cria<TGrupo>(ClasseLeitor, "grupos");
    grupo->CarregaOrigem(dataSet);
    try {
        grupo->Save();
    } catch (const std::exception& e) {
        RecusaRegistro("Grupo: ", std::to_string(grupo->IdGrupo), e);
    }
}

void TImportSubGrupos::Limpar() { UGrupoProdutoVorn::LimpaSubGrupos(*ConexaoDestino); }

void TImportSubGrupos::ImportarRegistro(TMemDataSet& dataSet) {
    auto subGrupo = ULeitorImportacao::Cria<TSubGrupo>(ClasseLeitor, "sub-grupos");
    subGrupo->CarregaOrigem(dataSet);
    try {
        subGrupo->Save();
    } catch (const std::exception& e) {
        RecusaRegistro("Sub-Grupo: ", std::to_string(subGrupo->IdSubGrupo), e);
    }
}

void TImportMarcas::Limpar() { UMarcaVorn::LimpaMarcas(*ConexaoDestino); }

void TImportMarcas::ImportarRegistro(TMemDataSet& dataSet) {
    auto marca = ULeitorImportacao::Cria<TMarca>(ClasseLeitor, "marcas");
    marca->CarregaOrigem(dataSet);
    try {
        marca->Save();
    } catch (const std::exception& e) {
        RecusaRegistro("Marca: ", std::to_string(marca->IdMarca), e);
    }
}

void TImportClasses::Limpar() { ULimpeza::Executa(*ConexaoDestino, {"DELETE FROM TEstClasse"}); }

void TImportClasses::ImportarRegistro(TMemDataSet& dataSet) {
    auto classe = ULeitorImportacao::Cria<TClasseProduto>(ClasseLeitor, "classes");
    classe->LoadFromDataSet(dataSet);
    try {
        classe->Save();
    } catch (const std::exception& e) {
        RecusaRegistro("Classe: ", std::to_string(classe->IdClasse), e);
    }
}
