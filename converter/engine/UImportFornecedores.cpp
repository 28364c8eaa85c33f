/*
 * Imports suppliers and the product links of suppliers, one new reader object per row. The
 * supplier side also keeps renumbering notes in UFornecedorVorn, which Iniciar clears and
 * ImportarRegistro fills.
 */
#include "converter/engine/UImportFornecedores.h"

#include "converter/engine/UFornecedorVorn.h"
#include "converter/engine/ULeitorImportacao.h"
#include "converter/engine/URecusaLinha.h"

#include <memory>

void TImportFornecedores::Iniciar() {
    // Notes from an earlier run would send this run's rows to the wrong suppliers.
    UFornecedorVorn::EsqueceRenumerados();
    TRotinaImportacao::Iniciar();
}

std::vector<std::string> TImportFornecedores::ComandosLimpeza() const {
    return UFornecedorVorn::ComandosLimpaFornecedores();
}

void TImportFornecedores::ImportarRegistro(TMemDataSet& dataSet) {
    auto* classe = dynamic_cast<const TActiveRecordClassInfo*>(ClasseLeitor);
    std::unique_ptr<UFornecedorVorn::TFornecedor> fornecedor =
        UFornecedorVorn::TFornecedor::CreateOrigem(classe, ConexaoOrigem);
    LeRegistro("Fornecedor: ", [&] { return std::to_string(fornecedor->IdFornecedor); }, [&] { fornecedor->CarregaOrigem(dataSet); });
    // Taken between the load and the save, because Save may replace IdFornecedor and the source's
    // number would then be lost.
    const int numeroOrigem = fornecedor->IdFornecedor;
    try {
        fornecedor->Save();
    } catch (const std::exception& e) {
        RecusaRegistro("Fornecedor: ", std::to_string(fornecedor->IdFornecedor), e);
    }
    // For a source number 0 saved as 57, the pair (0, 57) is noted. Without NumeroDaOrigem, or
    // with the number unchanged, nothing is.
    if (fornecedor->NumeroDaOrigem && fornecedor->IdFornecedor != numeroOrigem) {
        UFornecedorVorn::Renumerado(numeroOrigem, fornecedor->IdFornecedor);
    }
}

std::vector<std::string> TImportProdutoFornecedor::ComandosLimpeza() const { return {"DELETE FROM TEstProdutoFornecedor"}; }

void TImportProdutoFornecedor::ImportarRegistro(TMemDataSet& dataSet) {
    auto vinculo = ULeitorImportacao::Cria<UFornecedorVorn::TProdutoFornecedor>(ClasseLeitor, "produtos do fornecedor");
    LeRegistro("Produto: ", [&] { return std::to_string(vinculo->IdProduto); }, [&] { vinculo->LoadFromDataSet(dataSet); });
    try {
        vinculo->Save();
    } catch (const std::exception& e) {
        RecusaRegistro("Produto: ", std::to_string(vinculo->IdProduto), e);
    }
}
