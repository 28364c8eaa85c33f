/*
 * Adds a storage address to the stock row of a product that has just been written. The address is
 * cut and trimmed first, and an empty result ends the work before any query is made.
 */
#include "converter/sources/servers/UImportProdutosTotvs.h"

#include "converter/engine/UProdutoVorn.h"
#include "platform/DataSet.h"
#include "platform/SqlExpr.h"
#include "platform/SysUtils.h"
#include "platform/Utf8.h"

std::string TImportProdutosTotvs::EnderecoDoEstoque(std::string_view endereco) {
    // The cut comes before the trim, so leading blanks use up part of the ten characters: "  RUA
    // 10 B 3" gives "RUA 10 B".
    return SysUtils::Trim(Utf8::Left(endereco, 10));
}

void TImportProdutosTotvs::DepoisDeGravar(UProdutoVorn::TProduto& produto, TMemDataSet& ds) {
    std::string endereco = EnderecoDoEstoque(ds.FieldByName("ENDERECO").AsString());
    if (endereco.empty()) {
        return;
    }
    TSQLQuery q(ConexaoDestino);
    q.SQL().SetText(
        "UPDATE OR INSERT INTO TEstProdutoEstoque (Empresa, IdProdutoPrincipal, IdProduto, IdAlmox, Endereco) "
        "VALUES (1, :IdProdutoPrincipal, :IdProduto, 1, :Endereco) "
        "MATCHING (Empresa, IdProdutoPrincipal, IdProduto, IdAlmox)");
    q.ParamByName("IdProdutoPrincipal").SetAsInteger(produto.IdProdutoPrincipal);
    q.ParamByName("IdProduto").SetAsInteger(produto.IdProdutoPrincipal);
    q.ParamByName("Endereco").SetAsString(endereco);
    q.ExecSQL();
}
