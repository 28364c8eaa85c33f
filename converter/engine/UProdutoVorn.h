#pragma once
// Veredor's own product record over the ERP's product tables: the base of
// every product reader of the source drivers. It writes what the ERP's
// product save writes of a product (one TEstProduto row per packaging, with
// the same internal-barcode rule, and its TEstProdutoEmpresa row) but none
// of its pricing, tax, grid or satellite logic, and publishes no change
// event. The unit also holds the clean-up of the product tables, which the
// groups and sub-groups clean-ups run first.

#include "converter/engine/UMovimentoProdutoVorn.h"
#include "domain/masterdata/UCEST.h"
#include "domain/masterdata/UComissaoProduto.h"
#include "domain/masterdata/UEmbalagem.h"
#include "domain/masterdata/UNCM.h"
#include "domain/masterdata/UProdutoIntf.h"
#include "foundation/DovClasses.h"
#include "foundation/DovActiveRecord.h"
#include "platform/Currency.h"
#include "platform/DateTime.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TMemDataSet;
class TSourceConnection;
class TSQLConnection;

namespace UProdutoVorn {

class TProduto;

// The product record's IProduto face. The record's own GetEstoque is the
// readers' opening-stock hook, which the interface's stock operation would
// clash with, so the interface is answered by this small object over the
// record.
class TFaceProduto : public IProduto {
public:
    explicit TFaceProduto(TProduto& produto) : P(produto) {}
    TProduto& P;

    int32_t GetIdProduto() override;
    int32_t GetIdProdutoPrincipal() override;
    std::string GetDescricao() override;
    TUndMedidaRec GetUnidadeVenda() override { return {}; }
    TUndMedidaRec GetUnidadeTributavel() override { return {}; }
    std::string GetCodBarras() override;
    TNCM& GetNCM() override;
    TCEST& GetCEST() override;
    std::string GetCClassTribIBSCBS() override;
    uint8_t FinalidadeGrupo() override { return 1; }
    int32_t GetIdTributacao() override;
    bool GetAtivo() override;
    double GetPrecoVenda() override;
    bool GetFracionado() override;
    bool GetControlaLote() override;
    bool GetControlaFabricacao() override;
    bool GetControlaNumSerie() override;
    int32_t GetDecimais() override { return 0; }
    TPesoProduto GetPeso() override { return {}; }
    IEstoqueProduto* GetEstoque() override { return nullptr; }
    TParticularidadesProduto* CriaParticularidades(TParticularidadesProdutoClass) override { return nullptr; }
    uint8_t TipoProduto() override { return 0; }

    HRESULT QueryInterface(const TGUID& iid, void** obj) override;
    int32_t _AddRef() override { return -1; }
    int32_t _Release() override { return -1; }
};

class TProduto : public TActiveRecord {
    DOV_ACTIVE_RECORD(TProduto, TActiveRecord)
public:
    // A new reader of the class (a descendant of this one) that keeps the
    // source connection; DovException "A classe X não é um leitor de
    // produtos" for any other class.
    static std::unique_ptr<TProduto> CreateOrigem(TActiveRecordClass classe, TSourceConnection* conexaoOrigem);
    ~TProduto() override;

    int32_t IdProduto = 0;  // the main packaging's, once written
    int32_t IdProdutoPrincipal = 0;
    std::string DescComum;
    std::string Descricao;  // not written: the interface's description
    bool Ativo = true;
    std::string CodBarras;  // the main packaging's
    std::string CodFabricante;
    std::string CodReferencia = "0";
    std::string Matricula;
    // The source's code as read, when the reader keeps it
    // (UCodigoOrigem::DefineCodigoProduto): the routines then refuse a
    // second product of the code and find the target's product by it.
    std::string CodigoOrigem;  // not written: Matricula keeps it
    TUndMedidaRec UnidadeMedida;
    std::string UnidadeTributada;
    double UndTributadaQtde = 0;
    TUndMedidaRec Unidade{"UN", 1};  // the main packaging's unit
    double PesoBruto = 0;
    double PesoLiquido = 0;
    TDateTime DataCadastro;
    int32_t DiasValidade = 0;
    std::string InfoAdicionais;
    bool PrecoLivre = false;
    bool Fracionado = false;
    bool Generico = false;
    bool ControlaNumSerie = false;
    bool InfoNutricionais = false;
    bool ControlaLote = false;
    bool ControlaFabricacao = false;
    bool Fabricacao = false;
    bool Importacao = false;
    bool Nacional = true;
    bool DescontoMaximo = false;
    double Desconto = 0;
    double DescontoVendaVista = 0;
    bool EstoqueAutomatico = false;
    // Written only when EstoqueAutomatico is off.
    int32_t EstoqueMaximo = 0;
    int32_t EstoqueMinimo = 0;
    int32_t EstoqueCritico = 0;
    int32_t IdFornecedor = 0;
    int32_t IdInventario = 0;
    int32_t IdCarga = 0;
    int32_t IdTributacao = 0;
    int32_t IdSubGrupo = 1;
    int32_t IdClasse = 1;
    int32_t IdMarca = 1;
    int32_t Decimais = 2;
    bool DescricaoEditavel = false;
    double CustoFabrica = 0;
    double CustoNota = 0;
    double CustoReposicao = 0;
    double UltEntradaQtde = 0;
    TDateTime UltEntradaData;
    double PrecoVenda = 0;  // the main packaging's VarejoPreco
    int32_t IdGrupoPisCofins = 1;  // of TEstProdutoEmpresa
    std::string CClassTribIBSCBS;  // not written
    std::string Usuario = "IMPLANTACAO";
    double MargemLucro = 43;  // not written: the saved margin is the packaging's

    TSourceConnection* ConexaoOrigem = nullptr;  // not owned
    TMemDataSet* DataSetOrigem = nullptr;        // not owned

    void Initialize() override;

    // --- the readers' hooks ---
    // The opening stock of stock place 1 (1 unless a reader says).
    virtual Currency GetEstoque() { return Currency(1); }
    // The opening stock of the fiscal stock place 99.
    virtual Currency GetEstoqueFiscal() { return Currency(0); }
    // Readers call it first, then copy the row into the fields.
    virtual void CarregaOrigem(TMemDataSet& dataSet) { DataSetOrigem = &dataSet; }

    // Setters that keep the main packaging in step.
    void SetIdProduto(int32_t id);
    void SetCodBarras(const std::string& codigo);
    void SetDescricao(const std::string& descricao);
    void SetPrecoVenda(double preco);
    void SetUnidade(const TUndMedidaRec& unidade);
    void SetIdCarga(int32_t id) { IdCarga = id; }
    double GetCustoReposicao() const { return CustoReposicao; }

    // Whether the target holds a product with this barcode, or with it
    // left-padded with zeros to 13 digits; a blank code never exists.
    bool Existe(const std::string& codBarras);
    // The packagings, the pending movements and the company row.
    void Grava();
    static std::string CodigoBarrasInterno(const std::string& idTexto);
    // The brand whose description equals the text trimmed and upper-cased;
    // 0 when none.
    int IdMarcaPorDescricao(const std::string& descricao);

    TEmbalagens& Embalagens() { return *FEmbalagens; }
    TComissaoProduto& Comissao() { return *FComissao; }
    TNCM& GetNCM() { return *FNCM; }
    TCEST& GetCEST() { return *FCEST; }
    DovClasses::TStringList& Aplicacao() { return *FAplicacao; }
    // Movements written with the product (owned).
    std::vector<std::unique_ptr<UMovimentoProdutoVorn::TMovimentoProduto>>& Movimentos() { return FMovimentos; }
    // The product as the ERP's code sees it.
    IProduto& AsIProduto();

    HRESULT QueryInterface(const TGUID& iid, void** obj);

private:
    enum class TGravacao : uint8_t { Insert, Update, Delete };
    void gravaEmbalagem(TEmbalagem& embalagem, TGravacao kind, bool principal);
    bool existeCodigo(const std::string& codigo);

    std::unique_ptr<TFaceProduto> FFace;
    std::unique_ptr<TEmbalagens> FEmbalagens;
    std::unique_ptr<TComissaoProduto> FComissao;
    std::vector<std::unique_ptr<UMovimentoProdutoVorn::TMovimentoProduto>> FMovimentos;
    std::unique_ptr<DovClasses::TStringList> FAplicacao;
    std::unique_ptr<TNCM> FNCM;
    std::unique_ptr<TCEST> FCEST;
};

// What the products' "Limpar registros" deletes, in order.
const std::vector<std::string>& ComandosLimpaProdutos();
void LimpaProdutos(TSQLConnection& conexao);

}  // namespace UProdutoVorn
