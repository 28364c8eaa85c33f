#include "converter/engine/UImportNotasEntrada.h"

#include "converter/engine/UCodigoOrigem.h"
#include "converter/engine/UFornecedorVorn.h"
#include "converter/engine/UItemNFEntradaVorn.h"
#include "converter/engine/UMapaLeitura.h"
#include "converter/engine/UNotaFiscalEntradaVorn.h"
#include "converter/engine/UParametrosVdr.h"
#include "converter/engine/UProdutoVorn.h"
#include "converter/engine/URecusaLinha.h"
#include "domain/masterdata/UCEST.h"
#include "domain/masterdata/UCFOP.h"
#include "domain/masterdata/UCliente.h"
#include "domain/masterdata/UContribuinte.h"
#include "domain/masterdata/UEmpresaAtual.h"
#include "domain/masterdata/UCustos.h"
#include "domain/masterdata/UEstoque.h"
#include "domain/masterdata/UFornecedor.h"
#include "domain/masterdata/UICMS.h"
#include "domain/masterdata/ULoteProduto.h"
#include "domain/masterdata/UNCM.h"
#include "domain/masterdata/UPISCOFINS.h"
#include "domain/masterdata/UProduto.h"
#include "domain/masterdata/UTributacao.h"
#include "domain/masterdata/UTributacaoItem.h"
#include "domain/purchasing/UFreteNota.h"
#include "domain/purchasing/UMedicamento.h"
#include "domain/purchasing/UNotaAquisicaoServico.h"
#include "domain/purchasing/UOperacaoNotaEntrada.h"
#include "foundation/DovEmitente.h"
#include "foundation/DovFirebird.h"
#include "foundation/DovLog.h"
#include "foundation/DovQueryBuilder.h"
#include "platform/SourceConnection.h"
#include "platform/SqlExpr.h"

#include <memory>

using TProdutoVorn = UProdutoVorn::TProduto;

namespace {
// The target's foreign key from a product to its supplier.
constexpr const char* kReferenciaFornecedor = "TESTPRODUTO_PK12";
// Around the first attempt, so that a second one starts from what was there.
constexpr const char* kSavepointNota = "VEREDOR_NOTA_ENTRADA";

// The target still holds the invoice as it was written: one item row for
// each item it has. A row undone after it was written (its savepoint rolled
// back by the runner) leaves one fewer; the first row of an invoice takes
// its header along with its item.
bool gravadaComoEsta(TNotaFiscalEntradaVorn& nota) {
    const int itens = SelectValueParams("SELECT COUNT(*) FROM TNFNProduto WHERE Empresa = ? AND IdNota = ?",
                                        {Variant(CodigoEmpresaAtual()), Variant(nota.IdNota)})
                          .AsInteger();
    return itens == nota.Itens().Count();
}

// The inbound operation every new invoice is made with.
constexpr int32_t kOperacaoEntrada = 1;

// An amount of the row, rounded once to four decimals as every import
// writes its amounts.
double valor(TMemDataSet& e, const char* campo) {
    return double(UMapaLeitura::Decimal(e.FieldByName(campo).Value()));
}

// The entry's supplier as the target numbers it.
int32_t fornecedorDa(TMemDataSet& entrada) {
    return UFornecedorVorn::NumeroNoDestino(entrada.FieldByName("Fornecedor").AsInteger());
}
}  // namespace

TImportNotasEntrada::TImportNotasEntrada(TSourceConnection* conexaoOrigem, TClasseLeitor classeLeitor,
                                         TSQLConnection* conexaoDestino)
    : TRotinaImportacao(conexaoOrigem, classeLeitor, conexaoDestino) {}

TImportNotasEntrada::~TImportNotasEntrada() = default;

// The columns, tables and conditions both readings of the entries share.
#define VDR_ENTRADAS_COLUNAS                                                                                      \
    "A.Produto, Nfe.Codigoid, Nfe.DataEntrada, Nfe.DataEmissao, Nfe.DataChegada, Nfe.Numeronfe, "                \
    "COALESCE(Nfe.ChaveNfe, Nfe.NumeroNfe) AS ChaveNfe, Nfe.QtdeItems, Nfe.totalnota, Nfe.totalprodutos, "         \
    "Nfe.desconto, Mdl.ModeloDocumento, Nfe.fornecedor, A.Identificador, A.csosnrevenda, A.vendacsf1, A.cfop, "     \
    "A.Almox, A.Qtde, A.ValorDesconto, A.CustoFabrica, A.CustoOrigem, A.CustoReposicao, A.CustomedioReposicao, "   \
    "A.CustoTotal, A.CustoMedio, A.MargemLucro, A.CustoMeiaNota, A.PrSugerido, A.PrPraticado, A.UtilizarCusto, "  \
    "Nfe.EstTransito "                                                                                            \
    "FROM TEstNfeProd A "                                                                                         \
    "LEFT JOIN testnfe Nfe ON (Nfe.empresa = A.empresa AND Nfe.CodigoId = A.CodigoId) "                           \
    "LEFT JOIN TestModeloDocumento Mdl ON (Nfe.IdModeloDocumento = Mdl.IdModeloDocumento) "                       \
    "WHERE A.Empresa = ? AND nfe.esttransito = 'N' AND Nfe.Natureza IN (11, 12, 22, 23, 24, 31, 32) "

const char* const TImportNotasEntrada::SQLUltimaEntrada =
    "SELECT FIRST 1 " VDR_ENTRADAS_COLUNAS "AND A.produto = ? ORDER BY Nfe.DataEntrada DESC";

const char* const TImportNotasEntrada::SQLEntradas =
    "SELECT " VDR_ENTRADAS_COLUNAS "AND A.produto IS NOT NULL ORDER BY A.produto, Nfe.DataEntrada DESC";

#undef VDR_ENTRADAS_COLUNAS

std::vector<std::string> TImportNotasEntrada::ComandosLimpeza() const {
    return {"Update TEstProdutoMovimento Set IdNotaEntrada = null ", "DELETE FROM TNfnProduto",
            "Delete From TEstProdutoMovimento where idtipomovimento=9", "DELETE FROM TNfnNota"};
}

void TImportNotasEntrada::Iniciar() {
    TRotinaImportacao::Iniciar();
    // Without it every invoice would fail at its items one by one, each
    // with a message that hides why.
    if (SelectValueParams("SELECT COUNT(*) FROM TNFNOperacao WHERE IdOperacao = ?", {Variant(kOperacaoEntrada)})
            .AsInteger() == 0) {
        throw DovException("A operação de entrada " + std::to_string(kOperacaoEntrada) +
                           ", com que as notas de entrada são criadas, não existe no destino (TNFNOperacao)");
    }
    FEntradas.Close();
    FLinhaDoProduto.clear();
    FEntradasLidas = false;
    FEntradaPorProduto = false;
}

void TImportNotasEntrada::ImportarRegistro(TMemDataSet& dataSet) {
    std::unique_ptr<TProdutoVorn> produto =
        TProdutoVorn::CreateOrigem(dynamic_cast<const TActiveRecordClassInfo*>(ClasseLeitor), ConexaoOrigem);
    const auto chave = [&] { return UCodigoOrigem::ChaveProduto(*produto); };
    LeRegistro("Produto: ", chave, [&] { produto->CarregaOrigem(dataSet); });
    // The reader's id is the source's number, by which the entries are
    // read. A reader that keeps the source code finds the target's product
    // by it: the product may have taken another id there.
    const int32_t idOrigem = produto->IdProduto;
    if (!produto->CodigoOrigem.empty()) {
        LeRegistro("Produto: ", chave, [&] {
            const int32_t id = UCodigoOrigem::IdProdutoReferido(*produto->Connection(), produto->CodigoOrigem);
            produto->SetIdProduto(id);
            produto->IdProdutoPrincipal = id;
        });
    }
    const bool protegido = ConexaoDestino != nullptr && ConexaoDestino->InTransaction();
    try {
        bool importada = false;
        if (protegido) {
            ConexaoDestino->StartSavepoint(kSavepointNota);
        }
        try {
            // Kept on success: the next product's savepoint of the same
            // name releases it (so does the commit), one statement less a
            // product.
            importada = ImportaNota(*produto, idOrigem);
        } catch (const std::exception& e) {
            if (protegido) {
                ConexaoDestino->RollbackToSavepoint(kSavepointNota);
                ConexaoDestino->ReleaseSavepoint(kSavepointNota);
            }
            // The product names a supplier the target lacks: once more
            // without it.
            if (!IsConstraintViolation(e, kReferenciaFornecedor)) {
                throw;
            }
            produto->IdFornecedor = 0;
            importada = ImportaNota(*produto, idOrigem);
        }
        if (!importada) {
            PulaRegistro();
        }
    } catch (const std::exception& e) {
        RecusaRegistro("Produto: ", chave(), e);
    }
}

bool TImportNotasEntrada::ContinuaDocumento(TMemDataSet& dataSet) {
    if (!FNota) {
        return false;
    }
    try {
        std::unique_ptr<TProdutoVorn> produto =
            TProdutoVorn::CreateOrigem(dynamic_cast<const TActiveRecordClassInfo*>(ClasseLeitor), ConexaoOrigem);
        produto->CarregaOrigem(dataSet);
        TMemDataSet* entrada = ultimaEntrada(produto->IdProduto);
        return entrada != nullptr && ehNota(*FNota, *entrada);
    } catch (const std::exception&) {
        // A row that cannot be read adds to no invoice: its own import
        // refuses it.
        return false;
    }
}

bool TImportNotasEntrada::ImportaNota(TProdutoVorn& produto, int32_t idOrigem) {
    LogInfo("Carregando nota do banco Zaz...");
    TMemDataSet* entrada = ultimaEntrada(idOrigem);
    if (entrada == nullptr) {
        return false;
    }
    TMemDataSet& e = *entrada;
    LogInfo("Carrega nota Vorn...");
    // Taken out of memory while the product is added: a failure leaves none
    // there, and the next product reads its invoice from the target.
    std::unique_ptr<TNotaFiscalEntradaVorn> nota = notaDaEntrada(e);
    if (!nota) {
        nota = TNotaFiscalEntradaVorn::Create(mne55);
    }
    const int32_t fornecedor = fornecedorDa(e);
    const TDateTime emissao = e.FieldByName("DataEmissao").AsDateTime();
    if (nota->IdNota == 0) {
        nota->IdNota = e.FieldByName("Codigoid").AsInteger();
        nota->SetIdFornecedor(fornecedor);
        nota->Nota = e.FieldByName("Numeronfe").AsInteger();
        nota->DataEmissao = emissao;
        nota->DataChegada = emissao;
        nota->ChaveAcesso = e.FieldByName("ChaveNfe").AsString();
        nota->SetModelo(e.FieldByName("ModeloDocumento").AsString());
        nota->Descontos = valor(e, "Desconto");
        nota->Quantidade = valor(e, "QtdeItems");
        nota->TotalProdutos = valor(e, "TotalProdutos");
        nota->TotalNota = valor(e, "TotalNota");
        nota->CFOP = e.FieldByName("CFOP").AsString();
        nota->IdAlmoxarifado = 1;
        nota->EntradaSaida = esnEntrada;
        nota->Situacao = snConcluida;
    }
    nota->DataConclusao = emissao;

    const double custoFabrica = valor(e, "CustoFabrica");
    const double custoReposicao = valor(e, "CustoReposicao");
    auto item = TItemNFEntrada::CreateComDescricao(produto.Descricao, valor(e, "Qtde"));
    item->SetIdProduto(produto.IdProduto);
    item->IdProdutoPrincipal = produto.IdProduto;
    item->Descricao = produto.Descricao;
    item->ProdutoIdentificado = true;
    item->AtualizaCusto = true;
    // The item's own, not the header's (the first product's).
    item->CFOP = e.FieldByName("CFOP").AsString();
    item->CFOPRegistro().Codigo = item->CFOP;
    item->PIS().CST = e.FieldByName("vendacsf1").AsString();
    item->COFINS().CST = e.FieldByName("vendacsf1").AsString();
    item->Valor = custoFabrica;
    item->TotalBruto = valor(e, "CustoTotal");
    item->PrecoPraticado = valor(e, "PrPraticado");
    item->SetMargem(valor(e, "MargemLucro"));
    TCustos& custos = item->GetCustos();
    custos.IdProduto = produto.IdProduto;
    custos.Fator = produto.Unidade.Fator;
    custos.Fabrica.Atual = custoFabrica;
    custos.Reposicao.Atual = custoReposicao;
    custos.Nota.Atual = valor(e, "CustoMedio");

    TProduto& erp = item->Produto();
    erp.Load(produto.IdProduto);
    erp.DefineIdProdutoPrincipal(produto.IdProduto);
    erp.Descricao = produto.Descricao;
    erp.IdFornecedor = fornecedor;
    erp.Custos().Fabrica.Atual = custoFabrica;
    erp.Custos().Nota.Atual = custoReposicao;
    erp.Custos().Reposicao.Atual = custoReposicao;

    nota->AdicionaItem(std::move(item));
    nota->SalvaItensNovos();

    TSQLQuery q(ConexaoDestino);
    q.SQL().SetText("UPDATE TESTPRODUTO SET Ultentrada_Idnota = :IdNota, Ultentrada_Idfornecedor = :IdFornecedor "
                    "WHERE IdProduto = :IdProduto ");
    q.ParamByName("IdNota").SetAsInteger(nota->IdNota);
    q.ParamByName("IdFornecedor").SetAsInteger(nota->IdFornecedor);
    q.ParamByName("IdProduto").SetAsInteger(produto.IdProduto);
    q.ExecSQL();
    FNota = std::move(nota);
    return true;
}

TMemDataSet* TImportNotasEntrada::ultimaEntrada(int32_t idProduto) {
    // The source is only read during a migration: what it held at the first
    // product it holds at the last, so one reading of the company's entries
    // answers for all its products as their own queries would.
    if (!FEntradaPorProduto && (!FEntradasLidas || FEntradasEmpresa != IdEmpresaOrigem)) {
        FLinhaDoProduto.clear();
        FEntradasLidas = false;
        try {
            ConexaoOrigem->Open(SQLEntradas, FEntradas, {Variant(IdEmpresaOrigem)});
            FEntradasLidas = true;
            FEntradasEmpresa = IdEmpresaOrigem;
            int linha = 1;
            for (FEntradas.First(); !FEntradas.Eof(); FEntradas.Next(), ++linha) {
                // The first row of a product is its latest entry.
                FLinhaDoProduto.try_emplace(FEntradas.FieldByName("Produto").AsInteger(), linha);
            }
        } catch (const std::exception&) {
            // Each product then reads its own, and fails with its own row.
            LogInfo("Entradas lidas produto a produto");
            FLinhaDoProduto.clear();
            FEntradas.Close();
            FEntradasLidas = false;
            FEntradaPorProduto = true;
        }
    }
    if (FEntradaPorProduto) {
        ConexaoOrigem->Open(SQLUltimaEntrada, FEntrada, {Variant(IdEmpresaOrigem), Variant(idProduto)});
        return FEntrada.IsEmpty() ? nullptr : &FEntrada;
    }
    const auto linha = FLinhaDoProduto.find(idProduto);
    if (linha == FLinhaDoProduto.end()) {
        return nullptr;
    }
    FEntradas.SetRecNo(linha->second);
    return &FEntradas;
}

bool TImportNotasEntrada::ehPapel(TMemDataSet& entrada) {
    // Without an access key the source's query gives the number in its
    // place.
    return entrada.FieldByName("ChaveNfe").AsString() == entrada.FieldByName("Numeronfe").AsString();
}

bool TImportNotasEntrada::ehNota(const TNotaFiscalEntradaVorn& nota, TMemDataSet& entrada) {
    return nota.ChaveAcesso == entrada.FieldByName("ChaveNfe").AsString() &&
           (!ehPapel(entrada) || nota.IdFornecedor == fornecedorDa(entrada));
}

std::unique_ptr<TNotaFiscalEntradaVorn> TImportNotasEntrada::notaDaEntrada(TMemDataSet& entrada) {
    std::unique_ptr<TNotaFiscalEntradaVorn> nota = std::move(FNota);
    if (nota && ehNota(*nota, entrada) && gravadaComoEsta(*nota)) {
        return nota;
    }
    const std::string chave = entrada.FieldByName("ChaveNfe").AsString();
    if (ehPapel(entrada)) {
        return TNotaFiscalEntradaVorn::LocalizaPorNumeroDoFornecedor(chave, fornecedorDa(entrada));
    }
    return TNotaFiscalEntradaVorn::LocalizaPorChave(chave);
}
