#pragma once
// A company of the ERP: one row of TGerEmpresa with its address. The data
// module keeps the configured company as the program's current company,
// which the rest of the program sees as IEmpresa (EmpresaAtual); its code
// is the Empresa key column of every multi-company table.
//
// The row also stores the company's late-payment rules (interest kind,
// grace days, interest and fine). Loading a company hands them to the
// process-wide parameter registry; saving a company writes the values that
// company holds, never those of whichever company was loaded last.

#include "domain/masterdata/UEndereco.h"
#include "foundation/DovTableRecord.h"
#include "foundation/DovEmitente.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TQueryBuilder;

// The tax-regime codes of the electronic invoice: 0 Simples Nacional, 1
// Simples Nacional with excess revenue, 2 normal regime, 3 MEI; stored as
// the texts "1" to "4".
std::string CRTToStr(uint8_t crt);
uint8_t StrToCRT(std::string_view text);  // a text other than "1" to "4" gives 0

class TEmpresa : public TTableRecord<TEmpresa>, public IEmpresa {
    DOV_ACTIVE_RECORD(TEmpresa, TTableRecord<TEmpresa>)
public:
    int32_t Codigo = 0;  // 0: not known yet
    uint8_t Tipo = 0;
    std::string RazaoSocial;
    std::string NomeFantasia;
    std::string Pessoa = "J";
    std::string CPFCNPJ;
    std::string RGIE;
    std::string IMunicipal;
    std::string CNAE;
    uint8_t CRT = 0;
    bool Ativa = true;
    bool CreditoOutorgado = true;
    int32_t NumeroUltimoPDV = 0;
    std::vector<std::string> SegmentosMercadoria;
    bool CreditoIcmsLimitado = false;
    double CreditoIcmsLimiteMaximo = 0;
    bool CreditoIcmsForcarCalculo = false;
    int8_t Atividade = 0;

    // The company's late-payment rules (columns Juros_Tipo, Juros_APartir,
    // Juros_Juros and Juros_Multa).
    int32_t JurosTipo = 0;
    int32_t JurosCarencia = 0;
    double Juros = 0;
    double Multa = 0;

    // Called with the company after every save; nothing in this program sets it.
    std::function<void(TEmpresa&)> OnAfterSave;

    TEndereco& Endereco() { return *FEndereco; }

    void Initialize() override;

    // Code 0: a blank company (no query). Otherwise its row;
    // ERecordNotFound "Empresa <code> não localizada !!!" when there is none.
    void Load(int codigo) override;
    // Reads the row, its address and city, and hands the late-payment rules
    // to the parameter registry.
    void LoadFromDataSet(TMemDataSet& dataSet) override;
    // UPDATE OR INSERT matching Codigo, whatever the state; no validation
    // is run. A new company draws its code first. Raises what the address's
    // city lookup raises before anything is written. AdicionaCampos lets
    // descendants add their own columns.
    static const TRecordSchema<TEmpresa>& Schema();
    bool Save() override;
    std::string ToString() const override { return NomeFantasia; }
    // A company is not copied (the copy is refused, as the record base
    // refuses it): a copy of its columns would leave its address behind.
    void AssignTo(TActiveRecord& dest) const override { TActiveRecord::AssignTo(dest); }

    // A company loaded by code; whatever the load raises passes on.
    static std::unique_ptr<TEmpresa> Localiza(int codigo);

    // IEmitente
    std::string GetRazaoSocial() override { return RazaoSocial; }
    std::string GetNomeFantasia() override { return NomeFantasia; }
    std::string GetPessoa() override { return Pessoa; }
    std::string GetCPFCNPJ() override { return CPFCNPJ; }
    std::string GetRGIE() override { return RGIE; }
    std::string GetIMunicipal() override { return IMunicipal; }
    std::string GetCNAE() override { return CNAE; }
    uint8_t GetCRT() override { return CRT; }
    IEndereco* GetEndereco() override { return FEndereco.get(); }
    // IEmpresa
    // A company without a code draws the highest stored code plus one.
    int32_t GetCodigo() override;
    uint8_t GetTipo() override { return Tipo; }
    bool GetCreditoOutorgado() override { return CreditoOutorgado; }
    std::vector<std::string> GetSegmentosMercadoria() override { return SegmentosMercadoria; }

protected:
    void PrepareWrite() override { GetCodigo(); }

private:
    std::unique_ptr<TEndereco> FEndereco;
};
