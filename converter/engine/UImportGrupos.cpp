/*
 * Imports groups, sub-groups, brands and product classes, each along the same path: a fresh reader
 * object, the load through LeRegistro, then Save, with a failed save handed to RecusaRegistro for
 * that row. No state is kept here between rows. Sub-group readers that look their group up by
 * description need the groups saved first.
 */
#include "converter/engine/UImportGrupos.h"

#include "converter/engine/UClasseProdutoVorn.h"
#include "converter/engine/UGrupoProdutoVorn.h"
#include "converter/engine/ULeitorImportacao.h"
#include "converter/engine/UMarcaVorn.h"
#include "converter/engine/URecusaLinha.h"

#include <memory>

using UGrupoProdutoVorn::TGrupo;
using UGrupoProdutoVorn::TSubGrupo;
using UMarcaVorn::TMarca;
using UClasseProdutoVorn::TClasseProduto;

std::vector<std::string> TImportGrupos::ComandosLimpeza() const { return UGrupoProdutoVorn::ComandosLimpaGrupos(); }

void TImportGrupos::ImportarRegistro(TMemDataSet& dataSet) {
    auto grupo = ULeitorImportacao::Cria<TGrupo>(ClasseLeitor, "grupos");
    LeRegistro("Grupo: ", [&] { return std::to_string(grupo->IdGrupo); }, [&] { grupo->CarregaOrigem(dataSet); });
    try {
        grupo->Save();
    } catch (const std::exception& e) {
        // Save draws a key when the reader left 0, so the id reported here can be the drawn one
        // and not a number of the source.
        RecusaRegistro("Grupo: ", std::to_string(grupo->IdGrupo), e);
    }
}

// Clears products and sub-groups but leaves the groups, so sub-groups can be imported again on
// their own.
std::vector<std::string> TImportSubGrupos::ComandosLimpeza() const { return UGrupoProdutoVorn::ComandosLimpaSubGrupos(); }

void TImportSubGrupos::ImportarRegistro(TMemDataSet& dataSet) {
    auto subGrupo = ULeitorImportacao::Cria<TSubGrupo>(ClasseLeitor, "sub-grupos");
    LeRegistro("Sub-Grupo: ", [&] { return std::to_string(subGrupo->IdSubGrupo); }, [&] { subGrupo->CarregaOrigem(dataSet); });
    try {
        // Save writes IdGrupo as the reader left it; a group not found by description stays 0 and
        // is inserted so.
        subGrupo->Save();
    } catch (const std::exception& e) {
        RecusaRegistro("Sub-Grupo: ", std::to_string(subGrupo->IdSubGrupo), e);
    }
}

std::vector<std::string> TImportMarcas::ComandosLimpeza() const { return UMarcaVorn::ComandosLimpaMarcas(); }

void TImportMarcas::ImportarRegistro(TMemDataSet& dataSet) {
    auto marca = ULeitorImportacao::Cria<TMarca>(ClasseLeitor, "marcas");
    LeRegistro("Marca: ", [&] { return std::to_string(marca->IdMarca); }, [&] { marca->CarregaOrigem(dataSet); });
    try {
        marca->Save();
    } catch (const std::exception& e) {
        RecusaRegistro("Marca: ", std::to_string(marca->IdMarca), e);
    }
}

std::vector<std::string> TImportClasses::ComandosLimpeza() const { return {"DELETE FROM TEstClasse"}; }

void TImportClasses::ImportarRegistro(TMemDataSet& dataSet) {
    auto classe = ULeitorImportacao::Cria<TClasseProduto>(ClasseLeitor, "classes");
    // Classes load through LoadFromDataSet, where the three imports above call CarregaOrigem.
    LeRegistro("Classe: ", [&] { return std::to_string(classe->IdClasse); }, [&] { classe->LoadFromDataSet(dataSet); });
    try {
        classe->Save();
    } catch (const std::exception& e) {
        RecusaRegistro("Classe: ", std::to_string(classe->IdClasse), e);
    }
}
