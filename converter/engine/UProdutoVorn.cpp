#include "converter/engine/UProdutoVorn.h"

#include "converter/engine/ULimpeza.h"

namespace UProdutoVorn {

const std::vector<std::string>& ComandosLimpaProdutos() {
    static const std::vector<std::string> comandos = {
        "Update TEstProdutoMovimento Set IDMOVIMENTOORIGEM = null where IdMovimentoOrigem is not null",
        "Delete From TEstAjustePrecoProduto",
        "Delete From TEstProdutoLoteSaldoMensal",
        "Delete From TEstProdutoMovimentoLote",
        "Delete From TEstProdutoLote",
        "Delete From TEstProdutoMovimento",
        "Delete From TEstProdutoSaldoMensal",
        "Delete From TEstSolicitacao",
        "Delete From TEstProdutoFornecedor",
        "Delete From TEstProdutoComposicao",
        "Delete From TEstProduto",
    };
    return comandos;
}

void LimpaProdutos(TSQLConnection& conexao) { ULimpeza::Executa(conexao, ComandosLimpaProdutos()); }

}  // namespace UProdutoVorn
