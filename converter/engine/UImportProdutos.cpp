#include "converter/engine/UImportProdutos.h"

#include "converter/engine/UCodigoOrigem.h"
#include "converter/engine/ULeitorImportacao.h"
#include "converter/engine/UMapeamento.h"
#include "converter/engine/UMovimentoProdutoVorn.h"
#include "converter/engine/UParametrosVdr.h"
#include "converter/engine/UProdutoVorn.h"
#include "converter/engine/URecusaLinha.h"
#include "domain/masterdata/UComposicaoProduto.h"
#include "domain/masterdata/UProduto.h"
#include "foundation/DovFirebird.h"
#include "platform/DataSet.h"
#include "platform/SqlExpr.h"

#include <memory>

using TProdutoVorn = UProdutoVorn::TProduto;

namespace {
// The savepoint around the marking of a composed product, whose failure is
// passed over: what it wrote before failing goes with it.
constexpr const char* kSavepointComposto = "VEREDOR_COMPOSTO";
// The target's foreign key from a product to its supplier.
constexpr const char* kReferenciaFornecedor = "TESTPRODUTO_PK12";
}  // namespace

void TImportProdutos::Iniciar() {
    // Only what this import's own copies refused is left out of its products.
    UMapeamento::EsqueceChavesRecusadas();
    TRotinaImportacao::Iniciar();
    IdInventario = 0;
    IdInventarioFiscal = 0;
    FCodigosLidos.clear();
}

std::vector<std::string> TImportProdutos::ComandosLimpeza() const { return UProdutoVorn::ComandosLimpaProdutos(); }

void TImportProdutos::gravaProduto(TProdutoVorn& produto, TMemDataSet& dataSet) {
    produto.Grava();
    GravaEstoque(produto);
    GravaEstoqueFiscal(produto);
    DepoisDeGravar(produto, dataSet);
}

void TImportProdutos::ImportarRegistro(TMemDataSet& dataSet) {
    std::unique_ptr<TProdutoVorn> produto =
        TProdutoVorn::CreateOrigem(dynamic_cast<const TActiveRecordClassInfo*>(ClasseLeitor), ConexaoOrigem);
    LeRegistro("Produto: ", [&] { return UCodigoOrigem::ChaveProduto(*produto); },
               [&] { produto->CarregaOrigem(dataSet); });
    if (produto->Existe(produto->CodBarras)) {
        PulaRegistro();
        return;
    }
    // A sub-group the copy before the products refused (and listed) is not
    // in the target: the product goes in without one, as one whose
    // sub-group the source does not give.
    if (produto->IdSubGrupo != 0 && UMapeamento::ChaveRecusada("TEstSubGrupo", produto->IdSubGrupo)) {
        produto->IdSubGrupo = 0;
    }
    try {
        try {
            if (!produto->CodigoOrigem.empty()) {
                const auto lido = FCodigosLidos.find(produto->Matricula);
                UCodigoOrigem::ConfereCodigoLivre(*produto->Connection(), produto->CodigoOrigem,
                                                  lido == FCodigosLidos.end() ? std::string_view() : lido->second);
            }
            gravaProduto(*produto, dataSet);
        } catch (const std::exception& e) {
            // The supplier the product names is not in the target (the
            // product's reference to it refused the row): the product goes
            // in without it.
            if (!IsConstraintViolation(e, kReferenciaFornecedor)) {
                throw;
            }
            produto->IdFornecedor = 0;
            gravaProduto(*produto, dataSet);
        }
    } catch (const std::exception& e) {
        RecusaRegistro("Produto: ", UCodigoOrigem::ChaveProduto(*produto), e);
    }
    // The whole row is written: only now is its code taken.
    UCodigoOrigem::AnotaGravado(*produto->Connection(), *produto);
    if (!produto->CodigoOrigem.empty()) {
        FCodigosLidos.insert_or_assign(produto->Matricula, produto->CodigoOrigem);
    }
}

void TImportProdutos::gravaEstoqueInicial(TProdutoVorn& produto, double quantidade, int idInventario, int idAlmox) {
    auto movimento = UMovimentoProdutoVorn::TMovimentoProduto::Create(nullptr);
    movimento->IdInventario = idInventario;
    movimento->IdProduto = produto.IdProdutoPrincipal;
    movimento->IdProdutoPrincipal = produto.IdProdutoPrincipal;
    movimento->IdAlmox = idAlmox;
    movimento->Descricao = produto.Descricao;
    movimento->IdTipoMovimento = tmInventario;
    movimento->Qtde = quantidade;
    movimento->QtdeEmbalagem = 1;
    movimento->PrVenda = produto.PrecoVenda;
    movimento->Valor = produto.PrecoVenda;
    movimento->Grava();
}

void TImportProdutos::GravaEstoque(TProdutoVorn& produto) {
    if (!GravarEstoque) {
        return;
    }
    const Currency estoque = produto.GetEstoque();
    if (estoque > Currency(0)) {
        gravaEstoqueInicial(produto, estoque.ToDouble(), IdInventario, 1);
    }
}

void TImportProdutos::GravaEstoqueFiscal(TProdutoVorn& produto) {
    if (!GravarEstoque) {
        return;
    }
    const Currency estoque = produto.GetEstoqueFiscal();
    if (estoque > Currency(0)) {
        gravaEstoqueInicial(produto, estoque.ToDouble(), IdInventarioFiscal, 99);
    }
}

std::vector<std::string> TImportComposicaoProdutos::ComandosLimpeza() const {
    return {"Delete From TEstProdutoComposicao"};
}

void TImportComposicaoProdutos::ImportarRegistro(TMemDataSet& dataSet) {
    const int idComposto = dataSet.FieldByName("CodigoProdutoEngenharia").AsInteger();
    const bool protegido = ConexaoDestino != nullptr && ConexaoDestino->InTransaction();
    if (protegido) {
        ConexaoDestino->StartSavepoint(kSavepointComposto);
    }
    try {
        auto composto = ::TProduto::Create();
        composto->Load(idComposto);
        TComposicaoProduto& composicao = composto->GetComposicao();
        if (composicao.TipoComposicao != 1) {
            composicao.TipoComposicao = 1;
            composto->State = rsEditing;
            composto->Save();
        }
        if (protegido) {
            ConexaoDestino->ReleaseSavepoint(kSavepointComposto);
        }
    } catch (const std::exception&) {
        if (protegido) {
            ConexaoDestino->RollbackToSavepoint(kSavepointComposto);
            ConexaoDestino->ReleaseSavepoint(kSavepointComposto);
        }
    }
    auto componente = ULeitorImportacao::Cria<TProdutoComponente>(ClasseLeitor, "componentes de produtos");
    componente->LoadFromDataSet(dataSet);
    componente->Save();
}
