#pragma once
// The ERP's ICMS groups. A group (TEstTributacao) fixes the ICMS kind of
// the products that use it and, for every Brazilian state, its purchase,
// sale, reduction, FCP and substitution rates (TEstTributacaoEstados).
// Products point to a group directly or through their NCM; fiscal
// operations map groups to tax situations and CFOPs; the tax-table cache
// reads the same tables and refreshes itself on TEventoGrupoIcmsAtualizado.
//
// The unit also holds the ICMS and IPI computation objects of
// purchase-invoice items, the interstate-rate record and a few functions of
// the ICMS codes.

#include "domain/masterdata/UTributacao.h"
#include "foundation/DovActiveCollection.h"
#include "foundation/DovEventBus.h"
#include "foundation/DovTableRecord.h"
#include "platform/NFeImposto.h"
#include "platform/NFeTipos.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// ---------------------------------------------------------------------------
// ICMS kinds

namespace UICMS {

// The ICMS kinds of a group (TGrupoICMS::Tipo), by kind: the CST code of
// the kind and its name.
struct TTipoICMSInfo {
    std::string_view CST;
    std::string_view Nome;
};

inline constexpr uint8_t QuantidadeTiposICMS = 15;

inline constexpr TTipoICMSInfo TiposICMS[QuantidadeTiposICMS] = {
    {"00", "Tributado"},
    {"40", "Isento"},
    {"60", "Substituição"},
    {"10", "Tributado c/ Substituição"},
    {"61", "Combustível: Monofásico"},
    {"51", "Com Diferimento"},
    {"41", "Não Incidência"},
    {"20", "Com redução da BC"},
    {"30", "Isento com ST"},
    {"50", "Com suspensão"},
    {"70", "Com red. da BC e cobrança de ST"},
    {"90", "Outras"},
    {"02", "Combustíveis: Monofásica própria"},
    {"15", "Combustíveis: Monofásica c/ retenção"},
    {"53", "Combustíveis: Monofásica c/ recolhimento diferido"},
};

// The CST code of a kind; "" for a number that is no kind.
std::string_view CSTDoTipo(uint8_t tipo);
// The name of a kind; "" for a number that is no kind.
std::string_view NomeDoTipo(uint8_t tipo);
// Kinds 2 ("60") and 3 ("10") are the substitution kinds.
bool TipoSubstituicao(uint8_t tipo);

}  // namespace UICMS

// ---------------------------------------------------------------------------
// Per-state rates of a group

// One row of TEstTributacaoEstados (key IdTributacao + Estado): the rates of
// a group in one state. Saving it writes the row whatever its state.
class TAliquotasICMS : public TTableRecord<TAliquotasICMS> {
    DOV_ACTIVE_RECORD(TAliquotasICMS, TTableRecord<TAliquotasICMS>)
public:
    std::string Usuario;       // written only
    int32_t IdTributacao = 0;  // written only
    std::string UF;            // read from the state list's UF, written as Estado
    std::string NomeEstado;    // read only
    double AliqCompra = 0;
    double AliqCompraRed = 0;
    double AliqVenda = 0;
    double AliqReducao = 0;
    double Aliq_FCP_Dest = 0;
    double IcmsST_MVA = 0;
    double IcmsST_Reducao = 0;
    double IcmsST_Aliquota = 0;
    std::string CBenef;  // fiscal benefit code

    // UPDATE OR INSERT MATCHING (IdTributacao, Estado).
    static const TRecordSchema<TAliquotasICMS>& Schema();

    // Every field of other.
    void Copia(const TAliquotasICMS& other);
};

// The rates of a group in every state, one item per state.
class TAliquotasPorEstado : public TActiveCollection {
    DOV_ACTIVE_COLLECTION(TAliquotasPorEstado, TActiveCollection)
public:
    void Initialize() override;

    // Clears the list, then one item per state of TGerEstados with the
    // group's stored rates; a state without a stored row has rates 0 and
    // no CBenef.
    void Carrega(int32_t idTributacao);
    // Every item in list order, with the list's IdTributacao and Usuario.
    void Grava();

    // The item of a state; nullptr when the list has none.
    TAliquotasICMS* DoEstado(std::string_view uf) const;

    int32_t IdTributacao = 0;
    std::string Usuario;
};

// ---------------------------------------------------------------------------
// The ICMS group

class TGrupoICMS;

// Published after every save of a group, a delete and a save in the
// viewing state included. The group is not the event's.
class TEventoGrupoIcmsAtualizado : public TEvent {
    DOV_CLASS(TEventoGrupoIcmsAtualizado, TEvent)
public:
    TGrupoICMS* Grupo = nullptr;
};

class TGrupoICMS : public TTableRecord<TGrupoICMS> {
    DOV_ACTIVE_RECORD(TGrupoICMS, TTableRecord<TGrupoICMS>)
public:
    ~TGrupoICMS() override;

    int32_t IdTributacao = 0;
    uint8_t Tipo = 0;  // ICMS kind, 0-14 (UICMS::TiposICMS)
    std::string Descricao;
    std::string Obs;
    bool AproveitarCredito = false;
    bool GrupoConv52 = false;
    double LimiteMaximo = 0;

    // The table's columns; the writer adds Usuario, the acting user's name.
    static const TRecordSchema<TGrupoICMS>& Schema();

    void Initialize() override;
    // Nothing when id is the group held; else Limpa, then Carrega (id) when
    // id is not 0. The state is left as it was.
    void Load(int id) override;
    // The group's row (id 0: the IdTributacao held) and its rates; a group
    // without a row raises ERecordNotFound "Tributação id <id> não
    // encontrada !!!".
    void Carrega(int32_t id);
    // The columns, then the rates of every state.
    void LoadFromDataSet(TMemDataSet& dataSet) override;
    // By the state: inserting or editing Grava, deleting Exclui, viewing
    // nothing; then in every case publishes TEventoGrupoIcmsAtualizado.
    // Validate is not called.
    bool Save() override;
    // Every field; of the rates only the list's IdTributacao and Usuario,
    // not its rows.
    void AssignTo(TActiveRecord& dest) const override;
    // Empties Descricao and Obs, Tipo 0, no rates; the key and the other
    // fields stay.
    virtual void Limpa();

    // The CST code of the kind.
    std::string GetTipoStr() const;

    TAliquotasPorEstado& Aliquotas() const { return *FAliquotas; }

protected:
    // Editing: UPDATE by the key; inserting: a new IdTributacao (highest
    // plus one), INSERT. Then the rates of every state.
    void Grava();
    // Deletes the group's row; a refusal of the database (products still
    // refer to the group) raises DovException "Não é possível excluir,
    // existem produtos relacionado à esta tributação !!!".
    void Exclui();

private:
    std::unique_ptr<TAliquotasPorEstado> FAliquotas;
};

// ---------------------------------------------------------------------------
// ICMS and IPI of a purchase-invoice item

class TTributacaoICMS : public TTributacao {
public:
    explicit TTributacaoICMS(std::string cst = {}) : TTributacao(std::move(cst)) {}

    // The inherited part and every field below except ModalidadeBCST and
    // BaseDoRemetente.
    void Assign(const TTributacao& other) override;

    // ValorProduto alone when BaseDoRemetente, else ValorProduto + Frete +
    // Seguro + OutrasDespesas.
    double BaseBruta() const;
    // 0 when BaseDoRemetente, else BaseBruta x ReducaoProprio / 100.
    double ValorReducao() const;
    // BaseBruta - ValorReducao.
    double BaseCalculo() const;
    // BaseCalculo x AliquotaProprio / 100 (not rounded).
    double ValorICMS() const;
    // The extra ST still to collect: ValorSTDevido - ValorSTRecolhido
    // rounded to 2 decimals; a negative amount becomes 0 while the system
    // parameter ICMSST_IgnoraNEGATIVO is on (read only then).
    double ValorICMSST() const;
    // CSTCSOSN and DescricaoCST from the code's row of TGerCST (nothing
    // when code is the one held; both empty for an empty code). A code
    // without a row raises DovException "CST <code> não cadastrada !!!"
    // and leaves both empty.
    void SetCST(std::string_view code);

    std::string CSTCSOSN;        // CST or CSOSN read from TGerCST
    std::string DescricaoCST;    // description of that code
    uint8_t ModalidadeBCST = 0;  // modality of the ST base
    double MargemST = 0;         // MVA percent of the ST
    double BaseST = 0;
    double AliquotaST = 0;
    double ValorST = 0;
    double ValorSTRecolhido = 0;  // ST already collected
    double Reducao = 0;           // base reduction percent
    double AliquotaProprio = 0;   // rate of the own ICMS deducted from the ST
    // The parts of the own ICMS base: the net item value (or the sender's
    // ICMS base when BaseDoRemetente), freight, insurance, other expenses.
    double ValorProduto = 0;
    double Frete = 0;
    double Seguro = 0;
    double OutrasDespesas = 0;
    double ReducaoProprio = 0;     // reduction percent of the own ICMS base
    bool STExtraManual = false;    // the extra ST was typed by the user
    double ReducaoSTExtra = 0;     // reduction percent of the extra ST base
    double ValorMVAExtra = 0;      // amount added by the MVA
    double ValorReducaoSTExtra = 0;  // amount removed by the extra ST base reduction
    double BaseBrutaSTExtra = 0;   // extra ST base before MVA
    double MVAExtra = 0;           // MVA percent of the extra ST
    double BaseSTExtra = 0;
    double AliquotaSTExtra = 0;
    double ValorSTExtra = 0;
    double ValorSTDevido = 0;      // extra ST due after the own ICMS
    bool BaseDoRemetente = false;  // the own ICMS base is ValorProduto alone
};

class TTributacaoIPI : public TTributacao {
public:
    explicit TTributacaoIPI(std::string cst = {}) : TTributacao(std::move(cst)) {}

    // The inherited part and EmValor.
    void Assign(const TTributacao& other) override;

    bool EmValor = false;  // the IPI is given as an amount
};

// ---------------------------------------------------------------------------
// Records and functions

// An ICMS kind with its tax situation (CST or CSOSN).
struct TIcmsRec {
    uint8_t TipoICMS = 0;
    std::string SituacaoTributaria;
};

TIcmsRec IcmsRec(uint8_t tipoICMS, std::string_view situacaoTributaria);

// The rates of an ICMS group between two states.
struct TIcmsInterestadual {
    std::string UFOrigem;
    std::string UFDestino;
    double AliqInternaOrigem = 0;
    double AliqInternaDestino = 0;
    double AliqCompra = 0;
    double AliqCompraRed = 0;
    double AliqVenda = 0;
    double AliqReducao = 0;
    double Reservado1 = 0;
    double ICMSST_Aliquota = 0;
    double Reservado2 = 0;
    double ICMSST_Reducao = 0;
    std::string CBenef;
};

// Empties both states and sets the ten rates to 0; CBenef stays.
void LimpaIcmsInterestadual(TIcmsInterestadual& icms);

// The NF-e's indIEDest value of a participant: 2 (non-contributor) for a
// natural person or an empty IE, else 0 (contributor); never 1 (exempt).
uint8_t IndicadorIEDestinatario(bool pessoaFisica, std::string_view ie);

// The tax burden on the sale price of a kind: kind 1 the parameter
// TriImpostosPrecoVendaIsento, kinds 2 and 3 TriImpostosPrecoVendaSubstituicao,
// every other kind TriImpostosPrecoVendaTributado.
double CargaTributariaDoTipo(uint8_t tipo);

// Checks an item's ICMS code against its CFOP. Under the Simples Nacional
// regime the code is the group's CSOSN: 102, 103, 300, 400 and 900 go only
// with the CFOPs "5101", "5102", "5103", "5104", "5115", and 500 only with
// "5401", "5405", "5656", "5667", "6404". Under the normal regime the code
// is the CST: 00, 20, 40, 41 and 90 go only with "5101", "5102", "5103",
// "5104", "5115", and 60 only with "5405", "5656", "5667", "6404". Any other
// code passes. The CFOP is compared without regard to case, untrimmed.
// message is emptied, then holds "CSOSN <code> é inválido para CFOP
// <cfop>" (or "CST ...") for a refused pair; true when it stays empty.
bool ValidaCSTParaCFOP(TRegTrib regime, std::string_view cfop, const TICMS& icms, std::string& message);

// The ICMS CST of a code text; cstVazio for a text that is not one.
TCSTIcms StrToCSTICMSDef(std::string_view text);
// The CSOSN of a code text; csosnVazio for a text that is not one.
TCSOSNIcms StrToCSOSNDef(std::string_view text);
