#pragma once

// The base of the sixteen modules of a particle system. Its only state is the serialized "enabled"
// flag: a module does nothing while it is off, and every caller tests the flag before calling in
// (the initial module is always used). Modules are plain values called directly in fixed phases;
// their only virtual operations are the destructors.
class ParticleSystemModule
{
public:
    explicit ParticleSystemModule(bool enabledByDefault) : m_Enabled(enabledByDefault) {}
    virtual ~ParticleSystemModule() = default;

    bool GetEnabled() const { return m_Enabled; }
    void SetEnabled(bool enabled) { m_Enabled = enabled; }

protected:
    // Every module's stored fields begin with "enabled" and an alignment to 4 bytes.
    template<class TransferFunction>
    void TransferEnabled(TransferFunction& transfer)
    {
        transfer.Transfer(m_Enabled, "enabled");
        transfer.Align();
    }

    bool m_Enabled;
};
