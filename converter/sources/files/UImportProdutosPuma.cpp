#include "converter/sources/files/UImportProdutosPuma.h"

#include "converter/engine/UMapaLeitura.h"
#include "converter/engine/UProdutoVorn.h"
#include "converter/sources/files/UProdutoPuma.h"
#include "platform/DataSet.h"
#include "platform/SqlExpr.h"
#include "platform/SysUtils.h"
#include "platform/Utf8.h"

#include <string>

using namespace UMapaLeitura;

namespace {

constexpr size_t kTamanhoEndereco = 10;

struct TLinhaPrateleira {
    std::string Prateleira;
};

const TMapaLeitura<TLinhaPrateleira>& mapaPrateleira() {
    static const TMapaLeitura<TLinhaPrateleira> mapa{
        Campo("PRATELEIRA", &TLinhaPrateleira::Prateleira),
    };
    return mapa;
}

// The routine's products are read by TProdutoPuma: the shelf is one of its
// columns, checked when the import is opened.
[[maybe_unused]] const bool kMapaPrateleira = Registra(TProdutoPuma::ClassInfo(), mapaPrateleira());

}  // namespace

void TImportProdutosPuma::DepoisDeGravar(UProdutoVorn::TProduto& produto, TMemDataSet& dataSet) {
    TImportProdutos::DepoisDeGravar(produto, dataSet);
    TLinhaPrateleira linha;
    mapaPrateleira().Aplica(linha, dataSet);
    const std::string endereco = SysUtils::Trim(Utf8::Left(linha.Prateleira, kTamanhoEndereco));
    if (endereco.empty()) {
        return;
    }
    // The row's key holds the product beside its main product: a product
    // of one packaging is both.
    TSQLQuery q(ConexaoDestino);
    q.SQL().SetText(
        "UPDATE OR INSERT INTO TEstProdutoEstoque (Empresa, IdProdutoPrincipal, IdProduto, IdAlmox, Endereco) "
        "VALUES (:Empresa, :IdProdutoPrincipal, :IdProduto, :IdAlmox, :Endereco)");
    q.ParamByName("Empresa").SetAsInteger(1);
    q.ParamByName("IdProdutoPrincipal").SetAsInteger(produto.IdProdutoPrincipal);
    q.ParamByName("IdProduto").SetAsInteger(produto.IdProdutoPrincipal);
    q.ParamByName("IdAlmox").SetAsInteger(1);
    q.ParamByName("Endereco").SetAsString(endereco);
    q.ExecSQL();
}
