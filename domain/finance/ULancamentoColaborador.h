#pragma once
// A collaborator entry: one row of TCOLLANCAMENTO, an amount credited to or
// debited from a collaborator (a person whose record is a supplier). An
// entry made on the collaborator side (origin "COL") may be paid at once
// from an account: it then keeps an account posting and, for debits, a
// paid payable. A posting made on an account for a collaborator (origin
// "CTA") writes its own entry, which then writes only its row and its
// apportionment.

#include "foundation/DovActiveRecord.h"
#include "foundation/DovDateUtils.h"
#include "platform/DateTime.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class TMemDataSet;
#include "domain/finance/ULancamentoCentroCusto.h"
#include "domain/finance/UOperacaoFinanceira.h"
#include "domain/masterdata/UFornecedor.h"

class TTransacaoFinanceira;

namespace ULancamentoColaborador {
// The codes of ORIGEM by their index.
inline constexpr std::array<std::string_view, 4> CodigosOrigem{"COL", "PAG", "FOL", "CTA"};
enum TOrigem : int { ocCOL = 0, ocPAG = 1, ocFOL = 2, ocCTA = 3 };
// Frees the entry's posting where its class is complete.
struct TLiberaTransacao {
    void operator()(TTransacaoFinanceira* transacao) const;
};
}  // namespace ULancamentoColaborador

class TLancamentoColaborador : public TActiveRecord {
    DOV_ACTIVE_RECORD(TLancamentoColaborador, TActiveRecord)
public:
    static std::string GetTableName() { return "TCOLLANCAMENTO"; }

    int IDLANCAMENTO = 0;
    int IDAGRUPADOR = 0;
    int IDFILIAL = 0;
    int IDFOLHA = 0;
    int IDEVENTO = 0;
    int TipoEVENTO = 0;
    int IDPAGDOCUMENTO = 0;
    std::string TIPO;  // "C" or "D"
    int Origem = ULancamentoColaborador::ocCOL;  // index of CodigosOrigem
    TDateTime DATA;
    TDateTime DATACREDITO;
    double VALOR = 0;
    TMonthYear COMPETENCIA;  // written as "mm/yyyy"
    std::string COMPLEMENTO;  // only the first 60 characters are written
    std::string Observacao;   // written as COMPLEMENTO when empty
    int IdRecibo = 0;
    std::string USUARIO;

    ~TLancamentoColaborador() override;

    void Initialize() override;
    // Writes the row, and for origin "COL" the posting and the payable, then
    // the apportionment.
    bool Save() override;
    // Nothing for 0 or the entry's own id; "Lançamento não encontrado !!!"
    // for a missing one; the state becomes editing.
    void Load(int idLancamento) override;
    void LoadFromDataSet(TMemDataSet& dataSet) override;

    // The entry of that account posting, when there is one; the state is
    // not changed.
    void CarregaPorLancamento(int idCtaLancamento);

    int IDCTALANCAMENTO() const { return FIdCtaLancamento; }
    // A non-zero id is taken and the entry of that posting loaded.
    void SetIdCtaLancamento(int id);
    int IDFORNECEDOR() const { return FIdFornecedor; }
    void SetIdFornecedor(int id);
    int IDOPERACAO() const { return FIdOperacao; }
    void SetIdOperacao(int id);
    int IdDespesaTipo() const { return FIdDespesaTipo; }
    void SetIdDespesaTipo(int id);

    // Created on first use.
    TFornecedor& GetColaborador();
    TOperacaoFinanceira& GetOperacao();
    // The posting of IDCTALANCAMENTO, or an empty posting.
    TTransacaoFinanceira& GetTransacao();
    TLancamentosCentroCusto& GetRateioPatrimonio();
    TLancamentosCentroCusto& GetRateioCentroCusto();
    int GetIdConta();

private:
    void excluiLancamentosCentroCusto();
    void gravaLancamento();
    void gravaTransacao();
    void gravaContaPagar();
    void excluiContaPagar();
    void gravaRateio(TLancamentosCentroCusto* rateio);

    int FIdCtaLancamento = 0;
    int FIdFornecedor = 0;
    int FIdOperacao = 0;
    int FIdDespesaTipo = 0;
    // A stored ORIGEM that is none of the four codes, kept to write it back.
    std::string FOrigemOutra;

    std::unique_ptr<TFornecedor> FColaborador;
    std::unique_ptr<TOperacaoFinanceira> FOperacao;
    std::unique_ptr<TTransacaoFinanceira, ULancamentoColaborador::TLiberaTransacao> FTransacao;
    std::unique_ptr<TLancamentosCentroCusto> FRateioPatrimonio;
    std::unique_ptr<TLancamentosCentroCusto> FRateioCentroCusto;
};
