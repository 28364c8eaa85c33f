#pragma once
// The taxes of one document item (an order item, an outgoing fiscal
// document's item, a purchase-invoice item), kept as one row of
// TEstProdutoMovimentoTributos keyed by the company, the stock movement and
// the document item. In memory the NF-e tax groups live in a TImposto whose
// fields are named after the XML tags; each column is named after its group
// and tag. Besides them the record keeps the approximate tax burden, the
// interstate ICMS difference, the NFCom groups, the devolution percent and
// the item's CFOP, regime and net value, and recomputes the own ICMS, the
// ICMS-ST and the monophasic fuel ICMS from their rates, and the burden
// from the NCM.

#include "domain/masterdata/UTributacao.h"
#include "domain/masterdata/UTributosNFCom.h"
#include "foundation/DovTableRecord.h"
#include "platform/Currency.h"
#include "platform/NFeImposto.h"
#include "platform/NFeTipos.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class TTributacaoItem;

// The approximate tax burden of an item (the consumer's "Lei da
// Transparência" amounts): federal, state and municipal percentages, taken
// from the NCM, and their amounts.
class TTotaisTributos {
public:
    long double pFederal() const { return FpFederal; }
    long double pMunicipal() const { return FpMunicipal; }
    long double pEstadual() const { return FpEstadual; }
    long double vTotal() const { return vFederal + vEstadual + vMunicipal; }

    // The six values.
    void Assign(const TTotaisTributos& other);
    // The NCM's percentages (the import rate for an imported product, else
    // the national one); an NCM that is not registered leaves them as they
    // are.
    void CarregaDoNCM(std::string_view ncm, bool importado);
    // The stored percentages, as the item's record reads them back.
    void AtribuiPercentuais(long double federal, long double estadual, long double municipal);

    long double vFederal = 0;
    long double vMunicipal = 0;
    long double vEstadual = 0;

private:
    long double FpFederal = 0;
    long double FpMunicipal = 0;
    long double FpEstadual = 0;
};

class TTributacaoItem : public TTableRecord<TTributacaoItem> {
    DOV_ACTIVE_RECORD(TTributacaoItem, TTableRecord<TTributacaoItem>)
public:
    ~TTributacaoItem() override;

    int32_t IdMovimento = 0;
    int32_t IdSequencia = 0;
    TRegTrib RegTrib = RTSimplesNacional;
    Currency TotalLiquido;  // net value, the base of the recomputations; not stored
    Currency Outras;        // other charges (vOutro); not stored
    std::string CFOP;
    bool TribInfManual = false;  // the approximate tax was typed by the user
    int32_t IdPedido = 0;
    int32_t IdDFe = 0;  // column IdNota
    double pDevol = 0;
    double vIPIDevol = 0;
    TTributosNFCom TributosNFCom;

    // Made on first use: the fiscal defaults, then ICMS CSOSN 900 and
    // origin 0.
    TImposto& GetImposto();
    // Made on first use.
    TTotaisTributos& GetTributos();
    TDIFAL& GetDIFAL() { return *FDIFAL; }
    // The ICMS CSOSN text for a Simples Nacional item, else the CST text.
    std::string GetCST();

    // The regime from the current company (normal for CRT 2, "Regime
    // Normal", else Simples Nacional) and the DIFAL.
    void Initialize() override;

    // Only for an NF-e detail item: the regime (normal when its CSOSN is
    // empty), vOutro, CFOP, qCom x vUnCom rounded to four decimals as the
    // net value, and a copy of its taxes. Anything else: nothing.
    void PreencheDoDetalhe(const TNFeObjeto* item);
    // Everything but TotalLiquido, into another item.
    void AssignTo(TActiveRecord& dest) const override;

    // The own ICMS: vBC and vICMS from pRedBC, pICMS and the net value for
    // the CSTs 00, 10, 20, 51, 70, 90 (normal) or CSOSN 900 (Simples); 0
    // otherwise.
    void RecalculaICMS();
    // vBCST and vICMSST from pMVAST, pRedBCST, pICMSST and the own ICMS on
    // the reduced base, for CSOSN 201, 202, 203, 900 or CST 10, 30, 70, 90;
    // 0 otherwise. A negative ST stands.
    void RecalculaICMSST();
    // The monophasic fuel ICMS amounts from quantity x rate: CST 02 and 15
    // the own, 15 the retention, 61 the one retained earlier.
    void RecalculaICMSMonofasico();
    // The burden percentages of the NCM and their amounts on the net value;
    // vTotTrib takes their total.
    void CalculaTributosAproximados(std::string_view ncm, bool importado);

    // The row of the current company and that movement; none leaves the
    // record as it is.
    void CarregaPorMovimento(int32_t idMovimento);
    // The row of the current company, that document and item number; none
    // leaves the record as it is.
    void CarregaPorNota(int32_t idNota, int32_t idSequencia);
    // One INSERT of the columns, whatever the state; no validation.
    bool Save() override;
    // Every stored value back; the regime comes from the current company,
    // not from the row. An IBSCBS_CST that is not a code stops the load with
    // ENFeValorInvalido (what was read before it stays).
    void LoadFromDataSet(TMemDataSet& dataSet) override;

    // The share of the interstate difference due to the destination state
    // by the year of today's date: 2015 20, 2016 40, 2017 60, 2018 80, any
    // other year 100.
    static Currency PercentualPartilhaDestino();
    static Currency PercentualPartilhaDestino(int ano);

    // The columns, as the schema check sees them.
    static const TTableSchema& Schema();
    static std::string GetTableName() { return "TEstProdutoMovimentoTributos"; }

private:
    std::unique_ptr<TImposto> FImposto;
    std::unique_ptr<TTotaisTributos> FTributos;
    std::unique_ptr<TDIFAL> FDIFAL;
};
