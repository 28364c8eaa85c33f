#pragma once
// The bank-collection settings of a receivable document type that issues
// boletos (table TCtaContaCobranca, one row per company and document type):
// the receiving account, the beneficiary codes agreed with the bank, the
// interest, fine, discount and protest rules, the remittance layout and
// folders, the last "nosso número" handed out and how settlements and bank
// fees are posted.

#include "domain/finance/UGerenciadorPix.h"
#include "foundation/DovTableRecord.h"
#include "platform/BoletoBancario.h"

#include <cstdint>
#include <memory>
#include <string>

#include "domain/finance/UContaFinanceira.h"

// How bank fees are posted.
struct TTarifa {
    int32_t IdOperacao = 0;
    int32_t IdTipoDespesa = 0;
    int32_t IdFornecedor = 0;
};

// The CNAB layout of remittance files, stored as "400" or "240".
enum class TLayoutRemessa : uint8_t { CNAB400 = 0, CNAB240 = 1 };

// The beneficiary's PIX key printed on a hybrid boleto, and its kind.
struct TChavePixCedente {
    std::string Chave;
    UGerenciadorPix::TTipoChavePix Tipo = UGerenciadorPix::tchNenhuma;
};

namespace UCobrancaBancaria {
// "240" (blanks around it trimmed) is CNAB 240; any other text CNAB 400.
TLayoutRemessa LayoutDoTexto(const std::string& texto);
std::string TextoDoLayout(TLayoutRemessa layout);
}  // namespace UCobrancaBancaria

class TCobrancaBancaria : public TTableRecord<TCobrancaBancaria> {
    DOV_ACTIVE_RECORD(TCobrancaBancaria, TTableRecord<TCobrancaBancaria>)
public:
    ~TCobrancaBancaria() override;

    int32_t Empresa = 0;
    int32_t IdTipoDocumento = 0;
    int32_t IdOperacaoLiquidacao = 0;
    std::string CodOperacaoNoBanco;
    std::string CodOperacaoOutros;
    TTarifa Tarifa;
    std::string BoletoCedenteCodigoCedente;
    std::string BoletoCedenteConvenio;
    uint8_t BoletoCedenteModalidade = 0;
    std::string Carteira;
    std::string VariacaoCarteira;
    bool BoletoAceite = false;
    std::string BoletoEspecie;
    std::string Mensagem;
    std::string LocalPagamento;
    int32_t DiasCarenciaVcto = 0;
    int32_t BoletoDiasCarenciaJuros = 0;
    int32_t BoletoDiasCarenciaMulta = 0;
    int32_t DiasParaLancarCredito = 1;
    int32_t DiasParaLancarTarifa = 0;
    uint8_t TipoDesconto = 1;  // 1 the discount is a percentage; else an amount
    double DescontoAntecipacao = 0;
    int32_t DiasDescontoAntecipacao = 0;
    double PercentualMulta = 0;
    double PercentualJuros = 0;  // per day of delay
    int32_t ProtestoDias = 0;    // 0 no protest
    bool PermiteEditarInstrucoes = false;
    bool LancarFinanceiro = false;
    bool LancarAgrupando = false;
    bool LancarTarifas = false;
    bool BoletoNumeroNota = false;
    bool ComprovanteEntrega = false;
    bool BoletoHibrido = false;  // with a PIX QR code
    bool ObsOsBoletoDetalhado = false;
    int32_t BoletoNossoNumero = 0;  // the last one handed out
    TLayoutRemessa LayoutArqRemessa = TLayoutRemessa::CNAB400;
    int32_t LayoutArqRemessaVersao = 0;
    std::string BoletoDirArqRemessa = "C:\\Vorn\\Remessa";
    std::string BoletoDirArqRetorno = "C:\\Vorn\\Retorno";
    int32_t SequencialArqRemessa = 0;
    std::string BoletoLayout = "F";  // one letter
    double BoletoMargemSuperior = 0;
    double BoletoMargemEsquerda = 0;

    // UPDATE OR INSERT matching the company and the document type.
    static const TRecordSchema<TCobrancaBancaria>& Schema();

    // The current company, an empty account.
    void Initialize() override;
    // Every field, the fees and the account.
    void AssignTo(TActiveRecord& dest) const override;
    // The settings that name the account (of the current company); nothing
    // more for the account already held; no row raises ERecordNotFound
    // "Dados de Cobrança Bancária não foi encontrado para código de conta
    // (<id>)".
    void Load(int idConta) override;
    // Every column; the type's id from IdTipo and the account's from
    // IdContaFinanceira where the row has them (a type's or a boleto's
    // row); the account is loaded when the id read is above 0.
    void LoadFromDataSet(TMemDataSet& dataSet) override;
    bool Validate() override;

    TContaFinanceira& Conta() { return *FConta; }
    const TContaFinanceira& Conta() const { return *FConta; }

    // The next nosso número, written at once. The database counts: the
    // number follows the stored one even when another program issued
    // boletos of this type since these settings were read. Without a stored
    // row the number follows the one in memory.
    int32_t ProximoNossoNumero();
    // The largest of the grace days (due date, interest, fine).
    int32_t DiasCarencia() const;

    // The component's bank kind of a bank number (a text that is not a
    // number counts as 0); Banco do Brasil for a number it does not know.
    static TACBrTipoCobranca TipoCobrancaDoBanco(const std::string& numero);
    // The bank kind of the receiving account's bank.
    TACBrTipoCobranca TipoCobranca() const;
    // Sets the component's remittance settings, bank and beneficiary (the
    // account, its holder and the current company's address) from these
    // settings.
    void ConfigurarBoleto(TACBrBoleto& boleto) const;
    // The beneficiary's PIX key of a hybrid boleto: the receiving account's
    // key and the kind of that key; an empty key of kind none when the
    // boleto is not hybrid. (The component's beneficiary holds no PIX key of
    // its own: the hybrid boleto's key is taken from here.)
    TChavePixCedente ChavePixCedente() const;

private:
    std::unique_ptr<TContaFinanceira> FConta;
};
